/*
 * Runs the answer input from the cleared screen to the closing key. Degrees and name stay in
 * locals until both are read, then go to the store in one call.
 */
#include "questionnaire/answer_input_texts.hpp"
#include "questionnaire/questionnaire.hpp"

namespace retinadiag {

int showAnswerInputScreen(ConsoleIo& io, const Wording& wording, AnswerStore& store) {
  Console& c = io.console;
  c.clearScreen();
  c.setAttributes(kCyan);
  c.writeText(wording.answerHeading1);
  c.newLine();
  c.writeText(wording.answerHeading2);
  c.newLine();
  c.writeText(kFullStopNoteText);  // rows 3 and 4
  c.setAttributes(kAllOff);

  FuzzyValues values = readAnswers(io, wording);

  // Starts at column 1 of the row where readAnswers' last group removal left the cursor.
  c.writeText(kInputEndText);
  c.putChar(kBell);
  c.newLine();
  c.writeText(kInputEndRuleText);
  c.newLine();
  c.newLine();

  Term name = readRespondentName(io);
  // Stored before the closing key is read, so the record is filed whichever key is returned.
  storeAnswers(store, wording, std::move(name), std::move(values));

  c.moveCursor(12, 10);
  c.setAttributes(kCyan);
  c.writeText(kThanksText);
  c.moveCursor(14, 14);
  c.setAttributes(kAllOff);
  c.writeText(kReenterKeyText);
  c.moveCursor(16, 14);
  c.writeText(kMenuKeyText);
  c.moveCursor(18, 14);
  c.writeText(kAnalysisKeyText);
  // Non-blank characters still unread on the input line answer this before the keyboard is asked.
  return io.readKey();
}

}  // namespace retinadiag
