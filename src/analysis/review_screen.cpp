/*
 * Draws the review screen in two halves, as the main loop looks up the respondent's record between
 * them. Resuming that lookup repeats only the second half, with the next record.
 */
#include "analysis/analysis.hpp"

namespace retinadiag {

void showReviewHeading(ConsoleIo& io, const Wording& wording) {
  Console& c = io.console;
  c.clearScreen();
  c.setAttributes(kAllOff);
  c.writeText(wording.reviewHeading);
  c.writeText(wording.reviewSubheading);
}

int showReviewAnswers(ConsoleIo& io, const Wording& wording, const Record& respondent) {
  Console& c = io.console;
  c.newLine();
  c.writeText(wording.reviewRule);
  c.newLine();
  c.writeText(wording.reviewTitle);
  c.newLine();
  c.writeText(wording.reviewRule);
  c.newLine();
  c.newLine();
  for (std::size_t item = 0; item < 6; ++item) {
    c.writeSpaces(5);
    c.writeText(wording.reviewLabels[item]);
    // Element 0 is the name, so item 5 reads element 6.
    c.writeTerm(respondent[item + 1]);
    if (item < 5) {
      c.newLine();
      c.newLine();
    }
  }
  c.moveCursor(23, 10);
  c.setAttributes(kYellow);
  c.writeText(wording.reviewPrompt);
  // The main loop takes n to the agreement table and other keys back to the heading.
  int key = io.readKey();
  c.newLine();
  return key;
}

}  // namespace retinadiag
