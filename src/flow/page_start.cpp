#include "flow/page_start.hpp"

#include <exception>
#include <string_view>

#include "flow/program.hpp"
#include "services/console/console_stack.hpp"
#include "services/terminal/message.hpp"
#include "services/terminal/page_terminal.hpp"
#include "services/text_file/text_file.hpp"

namespace retinadiag {

namespace {

// The texts file built into the program's file system (--embed-file).
constexpr const char* kBuiltInTexts = "/retinadiag-texts.toml";

int runQuestionnaire(PageTerminal& terminal) {
  const Wording wording = loadWording(kBuiltInTexts);
  // The page sets NO_COLOR where the browser asks for reduced motion.
  ConsoleStack<> stack(
      {terminal, terminal, TerminalEncoding::Utf8, PageTerminal::kRows, coloursAsked()});
  return runProgram(stack.io(), wording);
}

}  // namespace

int startInPage() {
  PageTerminal terminal;
  int status = 1;
  try {
    status = runQuestionnaire(terminal);
  } catch (const std::exception& error) {
    // A texts file that cannot be used, or what the C library cannot give.
    terminal.write(formatted("retinadiag: %s\r\n", error.what()));
  }
  terminal.end(status);
  return status;
}

}  // namespace retinadiag
