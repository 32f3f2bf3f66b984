#include "flow/command_line.hpp"

#include <libintl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "flow/program.hpp"
#include "services/console/console_stack.hpp"
#include "services/encoding/encoding.hpp"
#include "services/terminal/message.hpp"
#include "services/terminal/terminal.hpp"
#include "services/terminal/terminal_size.hpp"
#include "services/text_file/text_file.hpp"

namespace retinadiag {
namespace {

const char* usage() {
  return gettext(
      "Usage: retinadiag [--texts FILE]\n"
      "       retinadiag -h | --help | --version\n");
}

const char* help() {
  return gettext(
      "A fuzzy self-diagnosis of retinal detachment after an injury to the eye, in\n"
      "Japanese, for a terminal of at least 80 columns by 24 rows (Shift-JIS, or\n"
      "UTF-8 converted on the fly). It gives advice; it is no medical diagnosis.\n"
      "\n"
      "Answer each of the six questions with a degree from 0.0 (absolutely false\n"
      "for me) to 1.0 (absolutely true), ending it with a full stop and Enter, for\n"
      "example 0.6. ; then give a name (pemo.). Single keys (n, m, t, a to f) move\n"
      "between the screens; Ctrl-L draws the screen again; Ctrl-C ends the\n"
      "program. Keys may also come from a pipe or file.\n"
      "\n"
      "The short texts of the screens are read from retinadiag-texts.toml, beside\n"
      "the program or in its installed share/retinadiag directory.\n"
      "\n"
      "  --texts FILE  read the short texts from FILE instead\n"
      "  -h, --help    show this help and exit\n"
      "  --version     show the version and exit\n"
      "\n"
      "With NO_COLOR set (not empty) the screens use no colours; the values the\n"
      "agreement table marks blink in reverse video.\n"
      "\n"
      "Exit status: 0 when the questionnaire ends, 1 when it cannot start,\n"
      "2 for a wrong argument.\n");
}

std::filesystem::path programDirectory(const char* argv0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) self = std::filesystem::absolute(argv0, error);
  return self.parent_path();
}

// The messages in the user's language: the catalogs stand beside the program
// in the build tree (locale/), else in the installation's locale directory.
// Only the character type and the messages follow the locale; numbers keep
// their one form.
void useUsersLanguage(const std::filesystem::path& programDir) {
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
  std::filesystem::path catalogs = programDir / "locale";
  std::error_code error;
  if (!std::filesystem::is_directory(catalogs, error))
    catalogs = programDir.parent_path() / RETINADIAG_LOCALEDIR;
  bindtextdomain("retinadiag", catalogs.c_str());
  // In UTF-8 like every other message; writeMessage gives the terminal its
  // own encoding.
  bind_textdomain_codeset("retinadiag", "UTF-8");
  textdomain("retinadiag");
}

// What the command line asks for. A wrong argument sets `fault`, a message
// that names `faulty`.
struct Request {
  enum class Action { Questionnaire, Help, Version } action = Action::Questionnaire;
  std::optional<std::filesystem::path> texts;
  const char* fault = nullptr;
  const char* faulty = nullptr;
};

// -h, --help and --version stand alone; --texts FILE (or --texts=FILE) may
// be given once. The first argument that cannot be taken is named.
Request parse(int argc, char** argv) {
  Request request;
  if (argc > 1) {
    std::string_view first = argv[1];
    if (first == "-h" || first == "--help") request.action = Request::Action::Help;
    if (first == "--version") request.action = Request::Action::Version;
    if (request.action != Request::Action::Questionnaire) {
      if (argc > 2) {
        request.fault = gettext("retinadiag: unexpected argument '%s'\n");
        request.faulty = argv[2];
      }
      return request;
    }
  }
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    bool texts = argument == "--texts" || argument.starts_with("--texts=");
    if (!texts || request.texts) {
      request.fault = gettext("retinadiag: unexpected argument '%s'\n");
      request.faulty = argv[i];
      return request;
    }
    std::string_view file = argument.size() > 7 ? argument.substr(8)
                            : i + 1 < argc      ? argv[++i]
                                                : "";
    if (file.empty()) {
      request.fault = gettext("retinadiag: option '%s' needs a file name\n");
      request.faulty = "--texts";
      return request;
    }
    request.texts = std::filesystem::path(file);
  }
  return request;
}

// Help or version on standard output; false, with a message, when it cannot
// be written (a full disk, a closed output).
bool printed(std::string_view text) {
  if (writeMessage(stdout, text) && std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  writeMessage(stderr, formatted(gettext("retinadiag: cannot write to standard output: %s\n"),
                                 std::strerror(errno)));
  return false;
}

// A terminal that cannot move the cursor, or too small a one, would show the
// screens wrongly; a pipe or file takes them as they are.
bool terminalUnfit() {
  if (!outputIsTerminal()) return false;
  const char* term = std::getenv("TERM");
  if (term != nullptr && std::string_view(term) == "dumb") {
    writeMessage(stderr,
                 gettext("retinadiag: this terminal (TERM=dumb) cannot place the cursor or clear "
                         "the screen; start the program in a terminal such as xterm\n"));
    return true;
  }
  std::optional<TerminalSize> size = outputTerminalSize();
  if (!size || largeEnough(*size)) return false;
  writeMessage(stderr, formatted(gettext("retinadiag: the terminal is %d columns by %d rows; the "
                                         "screens need at least %d by %d: make the window larger "
                                         "and start again\n"),
                                 size->columns, size->rows, kSmallestTerminal.columns,
                                 kSmallestTerminal.rows));
  return true;
}

int runQuestionnaire(const std::filesystem::path& programDir,
                     const std::optional<std::filesystem::path>& texts) {
  Wording wording;
  try {
    wording = loadWording(texts ? *texts : findTextFile(programDir, RETINADIAG_DATADIR));
  } catch (const TextFileError& error) {
    writeMessage(stderr, formatted("retinadiag: %s\n", error.what()));
    return 1;
  }
  if (terminalUnfit()) return 1;

  PosixTerminal terminal;
  terminal.leaveWith(kAllOffSequence);
  std::optional<TerminalSize> size = outputTerminalSize();
  ConsoleStack<> stack({terminal, terminal, localeEncoding(),
                        size ? size->rows : ScreenPicture::kRows, coloursAsked()});
  terminal.enterRawMode();
  int status = runProgram(stack.io(), wording);
  terminal.restore();
  return status;
}

// Memory running out before the questionnaire starts. The message is made
// ready, in the user's language and the terminal's encoding, while memory is
// there; until then it is the English one.
// Marks a message for the catalog that is translated later (the gettext
// manual's gettext_noop).
constexpr const char* gettext_noop(const char* message) {
  return message;
}
constexpr const char* kNoMemory = gettext_noop("retinadiag: not enough memory to start\n");
std::string noMemoryMessage;

// Freed by the first allocation that fails, before its std::bad_alloc is
// thrown: the C++ library needs memory to throw it, and its own emergency
// reserve is missing when the process started too short of memory to make
// it (it then ends by std::terminate).
void* reserve = nullptr;
constexpr std::size_t kReserveSize = 16 * 1024;

void releaseReserve() {
  std::free(reserve);
  reserve = nullptr;
  std::set_new_handler(nullptr);
  throw std::bad_alloc();
}

int noMemoryToStart() {
  std::string_view message = kNoMemory;
  if (!noMemoryMessage.empty()) message = noMemoryMessage;
  (void)!::write(STDERR_FILENO, message.data(), message.size());
  return 1;
}

int startUp(int argc, char** argv) {
  const std::filesystem::path programDir = programDirectory(argv[0]);
  useUsersLanguage(programDir);
  noMemoryMessage = shownInLocale(gettext(kNoMemory));
  Request request = parse(argc, argv);
  if (request.fault != nullptr) {
    // An argument may hold escape sequences: they are shown, not sent.
    writeMessage(stderr,
                 formatted(request.fault, escapedForMessage(request.faulty).c_str()) + usage());
    return 2;
  }
  if (request.action == Request::Action::Help)
    return printed(std::string(usage()) + '\n' + help()) ? 0 : 1;
  if (request.action == Request::Action::Version)
    return printed("retinadiag " RETINADIAG_VERSION "\n") ? 0 : 1;

  return runQuestionnaire(programDir, request.texts);
}

}  // namespace

// What the C library cannot give ends the program with a message; the
// terminal is put back on the way out. Memory that runs out once the
// questionnaire has started ends it through the abort exit instead (in
// runProgram), so a std::bad_alloc here came before it.
int startFromCommandLine(int argc, char** argv) {
  reserve = std::malloc(kReserveSize);
  if (reserve == nullptr) return noMemoryToStart();
  std::set_new_handler(releaseReserve);
  try {
    return startUp(argc, argv);
  } catch (const EndedBySignal& ended) {
    endBySignal(ended.signal);
  } catch (const std::bad_alloc&) {
    return noMemoryToStart();
  } catch (const std::exception& error) {
    writeMessage(stderr, formatted("retinadiag: %s\n", error.what()));
    return 1;
  }
}

}  // namespace retinadiag
