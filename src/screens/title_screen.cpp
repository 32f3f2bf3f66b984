/*
 * Draws the opening screen downward by line breaks alone, so each text's row depends on what
 * precedes it.
 */
#include "screens/fixed_screens.hpp"
#include "screens/screen_texts.hpp"

namespace retinadiag {

int showTitleScreen(ConsoleIo& io) {
  Console& c = io.console;
  c.clearScreen();
  c.setAttributes(kAllOff);
  c.newLine();
  c.newLine();
  c.writeText(kTitleBoxText);  // rows 3 to 15
  // The box ends on row 15 without a break; three breaks reach row 18.
  c.newLine();
  c.newLine();
  c.newLine();
  c.setAttributes(kYellow);
  c.writeText(kTitlePromptText);  // row 18
  int key = io.readKey();
  c.newLine();
  return key;
}

}  // namespace retinadiag
