#include "services/console/console.hpp"

#include <string>

namespace retinadiag {

void Console::writeText(std::string_view shiftJis) {
  if (!shiftJis.empty()) output_.send(shiftJis);
}

void Console::writeTerm(const Term& term) {
  writeText(formatTerm(term));
}

void Console::newLine() {
  output_.send("\r\n");
}

void Console::setAttributes(std::initializer_list<int> codes) {
  std::string sequence = "\x1b[";
  bool first = true;
  for (int code : codes) {
    if (!first) sequence += ';';
    sequence += std::to_string(code);
    first = false;
  }
  sequence += 'm';
  output_.send(sequence);
}

// A VT-style terminal leaves the cursor where it was on ESC [ 2 J; the
// screens expect it at row 1, column 1 afterwards.
void Console::clearScreen() {
  output_.send("\x1b[2J\x1b[H");
}

void Console::moveCursor(int row, int column) {
  if (row == 0 && column == 0) {
    output_.send("\x1b[H");
    return;
  }
  output_.send("\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H');
}

void Console::cursorUp(int rows) {
  output_.send(rows == 1 ? std::string("\x1b[A") : "\x1b[" + std::to_string(rows) + 'A');
}

void Console::putChar(int code) {
  std::string bytes;
  if (code > 255) bytes += static_cast<char>((code >> 8) & 0xFF);
  bytes += static_cast<char>(code & 0xFF);
  output_.send(bytes);
}

void Console::writeSpaces(int count) {
  if (count > 0) output_.send(std::string(static_cast<std::size_t>(count), ' '));
}

}  // namespace retinadiag
