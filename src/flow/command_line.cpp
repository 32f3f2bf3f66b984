#include "flow/command_line.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string_view>

#include "flow/program.hpp"
#include "services/terminal/terminal.hpp"
#include "services/text_file/text_file.hpp"

namespace retinadiag {
namespace {

constexpr std::string_view kUsage = "Usage: retinadiag [--help | --version]\n";

constexpr std::string_view kHelp =
    "Usage: retinadiag [--help | --version]\n"
    "A fuzzy self-diagnosis of retinal detachment after an injury to the eye, in\n"
    "Japanese, for an 80x25 terminal (Shift-JIS, or UTF-8 converted on the fly).\n"
    "\n"
    "Answer each of the six questions with a degree from 0.0 (absolutely false\n"
    "for me) to 1.0 (absolutely true), ending it with a full stop and Enter, for\n"
    "example 0.6. ; then give a name (pemo.). Single keys (n, m, t, a to f) move\n"
    "between the screens; Ctrl-C ends the program. Keys may also come from a\n"
    "pipe or file.\n"
    "\n"
    "The short texts of the screens are read from retinadiag-texts.toml, beside\n"
    "the program or in its installed share/retinadiag directory.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Exit status: 0 when the questionnaire ends, 1 when it cannot start,\n"
    "2 for a wrong argument.\n";

// Help or version on standard output; false, with a message, when it cannot
// be written (a full disk, a closed output).
bool printed(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  std::fprintf(stderr, "retinadiag: cannot write to standard output: %s\n", std::strerror(errno));
  return false;
}

std::filesystem::path programDirectory(const char* argv0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) self = std::filesystem::absolute(argv0, error);
  return self.parent_path();
}

// Too small a terminal would wrap the screens wrongly; only a terminal on
// standard output is asked, and never by a cursor query, which a replayed
// session would not answer.
bool terminalTooSmall() {
  winsize size{};
  if (!isatty(STDOUT_FILENO) || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return false;
  if (size.ws_col == 0 || size.ws_row == 0) return false;  // size unknown
  if (size.ws_col >= 80 && size.ws_row >= 25) return false;
  std::fprintf(stderr,
               "retinadiag: the terminal is %u columns by %u rows; it needs at least 80 by 25\n",
               size.ws_col, size.ws_row);
  return true;
}

int runQuestionnaire(const char* argv0) {
  std::setlocale(LC_CTYPE, "");
  Wording wording;
  try {
    wording = loadWording(findTextFile(programDirectory(argv0), RETINADIAG_DATADIR));
  } catch (const TextFileError& error) {
    std::fprintf(stderr, "retinadiag: %s\n", error.what());
    return 1;
  }
  if (terminalTooSmall()) return 1;

  TerminalEncoding encoding = localeEncoding();
  PosixTerminal terminal;
  ScreenWriter screen(terminal, encoding);
  terminal.attach(screen);
  KeyDecoder keys(terminal, encoding);
  Keyboard keyboard(keys, screen);
  Console console(screen);
  ConsoleIo io{console, keyboard, {}};
  terminal.enterRawMode();
  int status = runProgram(io, wording);
  terminal.restore();
  return status;
}

}  // namespace

int startFromCommandLine(int argc, char** argv) {
  if (argc > 1) {
    std::string_view first = argv[1];
    bool known = first == "--help" || first == "--version";
    if (argc == 2 && known)
      return printed(first == "--help" ? kHelp : "retinadiag " RETINADIAG_VERSION "\n") ? 0 : 1;
    // One option at most: name the first argument that cannot be taken.
    std::fprintf(stderr, "retinadiag: unexpected argument '%s'\n", known ? argv[2] : argv[1]);
    std::fwrite(kUsage.data(), 1, kUsage.size(), stderr);
    return 2;
  }

  // What the C library cannot give (an encoding converter, memory) ends the
  // program with a message; the terminal is put back on the way out.
  try {
    return runQuestionnaire(argv[0]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "retinadiag: %s\n", error.what());
    return 1;
  }
}

}  // namespace retinadiag
