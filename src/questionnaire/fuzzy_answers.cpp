#include "questionnaire/questionnaire.hpp"

namespace retinadiag {
namespace {

constexpr int kLabelColumn = 10;
constexpr int kGroupRows[3] = {5, 7, 9};

// Eight rows up, then those eight rows deleted: relative to wherever the
// cursor stands after the third answer.
void removeGroup(Console& c) {
  c.cursorUp(8);
  c.deleteLines(8);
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
