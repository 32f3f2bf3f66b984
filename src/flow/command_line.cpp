#include "flow/command_line.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "flow/program.hpp"
#include "services/terminal.hpp"
#include "services/text_file.hpp"

#ifndef RETINADIAG_VERSION
#define RETINADIAG_VERSION "0"
#endif
#ifndef RETINADIAG_DATADIR
#define RETINADIAG_DATADIR "share/retinadiag"
#endif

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

void print(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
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

}  // namespace

int startFromCommandLine(int argc, char** argv) {
  if (argc > 1) {
    std::string_view argument = argv[1];
    if (argc == 2 && argument == "--help") {
      print(stdout, kHelp);
      return 0;
    }
    if (argc == 2 && argument == "--version") {
      print(stdout, "retinadiag " RETINADIAG_VERSION "\n");
      return 0;
    }
    std::fprintf(stderr, "retinadiag: unexpected argument '%s'\n", argv[1]);
    print(stderr, kUsage);
    return 2;
  }

  std::setlocale(LC_CTYPE, "");
  Wording wording;
  try {
    wording = loadWording(findTextFile(programDirectory(argv[0]), RETINADIAG_DATADIR));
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

}  // namespace retinadiag
