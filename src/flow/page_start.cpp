#include "flow/page_start.hpp"

#include <cstdlib>
#include <exception>
#include <string_view>

#include "flow/program.hpp"
#include "services/console/console.hpp"
#include "services/console/console_io.hpp"
#include "services/console/keyboard.hpp"
#include "services/console/screen_picture.hpp"
#include "services/terminal/key_decoder.hpp"
#include "services/terminal/message.hpp"
#include "services/terminal/page_terminal.hpp"
#include "services/terminal/screen_writer.hpp"
#include "services/text_file/text_file.hpp"

namespace retinadiag {

namespace {

// The texts file built into the program's file system (--embed-file).
constexpr const char* kBuiltInTexts = "/retinadiag-texts.toml";

int runQuestionnaire(PageTerminal& terminal) {
  const Wording wording = loadWording(kBuiltInTexts);
  constexpr TerminalEncoding encoding = TerminalEncoding::Utf8;
  ScreenWriter writer(terminal, encoding);
  ScreenPicture screen(writer, encoding, PageTerminal::kRows);
  KeyDecoder keys(terminal, encoding);
  Keyboard keyboard(keys, screen);
  // The page sets NO_COLOR where the browser asks for reduced motion.
  const char* noColour = std::getenv("NO_COLOR");
  Console console(screen,
                  noColour != nullptr && *noColour != '\0' ? Colours::Hidden : Colours::Shown);
  ConsoleIo io{console, keyboard, {}};
  return runProgram(io, wording);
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
