#include "screens/fixed_screens.hpp"
#include "screens/screen_texts.hpp"

namespace retinadiag {

int showQuestionScreen(ConsoleIo& io) {
  Console& c = io.console;
  c.clearScreen();
  c.setAttributes(kBlinkingCyan);
  c.writeText(kBigTitleText);  // rows 2 to 8, ending in column 67
  c.setAttributes(kAllOff);
  c.writeText(kQuestionBoxText);  // wraps after row 8: the box fills rows 9 to 21
  c.newLine();
  c.newLine();
  c.setAttributes(kYellow);
  c.writeText(kQuestionPromptText);  // row 23
  int key = io.readKey();
  c.newLine();
  return key;
}

}  // namespace retinadiag
