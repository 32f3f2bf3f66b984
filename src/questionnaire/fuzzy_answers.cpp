#include "questionnaire/questionnaire.hpp"

namespace retinadiag {
namespace {

constexpr int kLabelColumn = 10;
constexpr int kGroupRows[3] = {5, 7, 9};

// ESC [ 8 A, then ESC and "[8M": the console deletes the cursor's row and
// the seven below it. It is relative to wherever the cursor stands.
void removeGroup(Console& c) {
  c.cursorUp(8);
  c.putChar(27);
  c.writeText("[8M");
}

}  // namespace

FuzzyValues readAnswers(ConsoleIo& io, const Wording& wording) {
  Console& c = io.console;
  FuzzyValues values;
  for (std::size_t i = 0; i < values.size(); ++i) {
    c.moveCursor(kGroupRows[i % 3], kLabelColumn);
    c.writeText(wording.answerLabels[i]);
    c.writeSpaces(1);
    values[i] = io.readTerm();
    if (i % 3 == 2) removeGroup(c);
  }
  return values;
}

}  // namespace retinadiag
