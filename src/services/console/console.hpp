// The console operations every screen is written with. Each one draws into
// the screen picture, which sends what the terminal needs. What was drawn
// reaches the terminal before each read of keys, and by flush() at the end.
// The attributes are named in services/terminal/sequences.hpp.
#pragma once

#include <string_view>

#include "services/console/screen_picture.hpp"
#include "services/encoding/byte_sink.hpp"
#include "services/reader/term.hpp"
#include "services/terminal/sequences.hpp"

namespace retinadiag {

// Hidden is for a user who asked for no colours (NO_COLOR): each attribute
// is sent without its colours (services/terminal/sequences.hpp).
enum class Colours { Shown, Hidden };

// The reader writes its messages here as bytes of text.
class Console : public ByteSink {
 public:
  explicit Console(ScreenPicture& picture, Colours colours = Colours::Shown)
      : picture_(picture), colours_(colours) {}

  // A screen's constant Shift-JIS text, or one of the texts file's: its
  // glyphs, and the CR LF, TAB, BS and BEL in it.
  void writeText(std::string_view shiftJis) { picture_.text(shiftJis, TextSource::Constant); }
  // Text made as the program goes (the reader's messages, an echo).
  void writeMade(std::string_view shiftJis) { picture_.text(shiftJis); }
  void write(std::string_view shiftJis) override { writeMade(shiftJis); }
  void writeTerm(const Term& term);
  void newLine() { picture_.lineBreak(); }
  void setAttributes(DisplayAttribute attribute) {
    picture_.setAttributes(colours_ == Colours::Shown ? attribute.shown : attribute.withoutColours);
  }
  // Clears, then puts the cursor at row 1, column 1.
  void clearScreen() { picture_.clear(); }
  void moveCursor(int row, int column) { picture_.moveTo(row, column); }
  void cursorUp(int rows) { picture_.cursorUp(rows); }
  // Deletes the cursor's row and the rows below it, `rows` in all; the rows
  // further down move up, and the cursor goes to column 1.
  void deleteLines(int rows) { picture_.deleteLines(rows); }
  // One byte: BEL, or the echo of a control key.
  void putChar(char byte) { picture_.text(std::string_view(&byte, 1)); }
  void writeSpaces(int count);
  void flush() { picture_.flush(); }

 private:
  ScreenPicture& picture_;
  Colours colours_;
};

}  // namespace retinadiag
