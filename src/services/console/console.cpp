#include "services/console/console.hpp"

#include <algorithm>
#include <string>

namespace retinadiag {

void Console::writeText(std::string_view shiftJis) {
  if (!shiftJis.empty()) output_.send(shiftJis);
}

void Console::writeTerm(const Term& term) {
  writeText(formatTerm(term));
}

void Console::newLine() {
  output_.send(kLineBreak);
}

void Console::sendSequence(std::string_view parameter, char final) {
  char sequence[kLongestSequence];
  char* end = std::copy(kControlSequence.begin(), kControlSequence.end(), sequence);
  end = std::copy(parameter.begin(), parameter.end(), end);
  *end++ = final;
  output_.send({sequence, static_cast<std::size_t>(end - sequence)});
}

template <std::size_t Count>
void Console::sendNumbers(const int (&numbers)[Count], char final) {
  char sequence[kLongestSequence];
  char* end = writeSequence(sequence, numbers, final);
  output_.send({sequence, static_cast<std::size_t>(end - sequence)});
}

void Console::setAttributes(DisplayAttribute attribute) {
  std::string_view parameters =
      colours_ == Colours::Shown ? attribute.parameters : attribute.withoutColours;
  if (!parameters.empty()) sendSequence(parameters, kAttributesFinal);
}

// A VT-style terminal leaves the cursor where it was on ESC [ 2 J; the
// screens expect it at row 1, column 1 afterwards.
void Console::clearScreen() {
  static const std::string clearAndHome = std::string(kClearScreen) + std::string(kCursorHome);
  output_.send(clearAndHome);
}

void Console::moveCursor(int row, int column) {
  sendNumbers({row, column}, kCursorPositionFinal);
}

void Console::cursorUp(int rows) {
  sendNumbers({rows}, kCursorUpFinal);
}

void Console::deleteLines(int rows) {
  sendNumbers({rows}, kDeleteLinesFinal);
}

void Console::putChar(char byte) {
  output_.send(std::string_view(&byte, 1));
}

void Console::writeSpaces(int count) {
  if (count > 0) output_.send(std::string(static_cast<std::size_t>(count), ' '));
}

}  // namespace retinadiag
