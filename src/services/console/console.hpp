// The console operations every screen is written with. Each call sends its
// bytes to the ScreenOutput as one piece; flush() brings what the calls sent
// to the terminal, before a wait for input and at the end. The sequences and
// attributes they send are named in console_sequences.hpp.
#pragma once

#include <cstddef>
#include <string_view>

#include "services/console/console_sequences.hpp"
#include "services/reader/entry_reader.hpp"
#include "services/reader/term.hpp"
#include "services/terminal/screen_output.hpp"

namespace retinadiag {

// Hidden is for a user who asked for no colours (NO_COLOR): each attribute
// is sent without its colours (console_sequences.hpp).
enum class Colours { Shown, Hidden };

class Console : public MessageOutput {
 public:
  explicit Console(ScreenOutput& output, Colours colours = Colours::Shown)
      : output_(output), colours_(colours) {}

  void writeText(std::string_view shiftJis) override;
  void writeTerm(const Term& term);
  void newLine();
  void setAttributes(DisplayAttribute attribute);
  // Clears, then puts the cursor at row 1, column 1.
  void clearScreen();
  void moveCursor(int row, int column);
  void cursorUp(int rows);
  // Deletes the cursor's row and the rows below it, `rows` in all; the rows
  // further down move up.
  void deleteLines(int rows);
  // One byte: BEL, or the echo of a control key.
  void putChar(char byte);
  void writeSpaces(int count);
  void flush() { output_.flush(); }

 private:
  // ESC [ parameter final, built on the stack; the parameter is at most
  // kLongestParameters bytes (attributes are checked when they compile,
  // numbers by their count).
  void sendSequence(std::string_view parameter, char final);
  // ESC [ numbers separated by ";" final; two numbers at most.
  template <std::size_t Count>
  void sendNumbers(const int (&numbers)[Count], char final);

  ScreenOutput& output_;
  Colours colours_;
};

}  // namespace retinadiag
