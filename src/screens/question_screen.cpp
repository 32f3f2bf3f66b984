#include "screens/fixed_screens.hpp"
#include "screens/screen_texts.hpp"

namespace retinadiag {

int showQuestionScreen(ConsoleIo& io) {
  Console& c = io.console;
  c.clearScreen();
  c.setAttributes({5, 36});
  c.writeText(kBigTitleText);  // rows 2 to 8, ending in column 67
  c.setAttributes({0});
  c.writeText(kQuestionBoxText);  // wraps after row 8: the box fills rows 9 to 21
  c.newLine();
  c.newLine();
  c.setAttributes({33});
  c.writeText(kQuestionPromptText);  // row 23
  int key = io.readKey();
  c.newLine();
  return key;
}

}  // namespace retinadiag
