// The console operations every screen is written with. Each call sends its
// bytes to the ScreenOutput as one piece, so each operation reaches the
// terminal before it returns.
//
// Control sequences sent here (ESC is 0x1B):
//   ESC [ 2 J ESC [ H    clearScreen: clear, then cursor to row 1, column 1
//   ESC [ r ; c H        moveCursor (ESC [ H when both are 0)
//   ESC [ n A            cursorUp (ESC [ A when n is 1)
//   ESC [ a ; b ... m    setAttributes (ESC [ m for an empty list)
//   CR LF                newLine
// putChar sends any byte it is given; the screens use it for BEL (7) and ESC.
#pragma once

#include <initializer_list>
#include <string_view>

#include "services/reader/entry_reader.hpp"
#include "services/reader/term.hpp"
#include "services/terminal/screen_output.hpp"

namespace retinadiag {

class Console : public MessageOutput {
 public:
  explicit Console(ScreenOutput& output) : output_(output) {}

  void writeText(std::string_view shiftJis) override;
  void writeTerm(const Term& term);
  void newLine();
  void setAttributes(std::initializer_list<int> codes);
  void clearScreen();
  void moveCursor(int row, int column);
  void cursorUp(int rows);
  // One byte; a code above 255 as two bytes, high byte first.
  void putChar(int code);
  void writeSpaces(int count);

 private:
  ScreenOutput& output_;
};

}  // namespace retinadiag
