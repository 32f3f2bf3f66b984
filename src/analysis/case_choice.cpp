#include "analysis/analysis.hpp"
#include "analysis/analysis_texts.hpp"

namespace retinadiag {

void showCaseChoice(ConsoleIo& io) {
  Console& c = io.console;
  c.newLine();
  c.newLine();  // row 15
  c.setAttributes(kAllOff);
  c.setAttributes(kGreen);
  for (std::string_view text : {kCaseChoiceTextA, kCaseChoiceTextB, kCaseChoiceTextC,
                                kCaseChoiceTextD, kCaseChoiceTextE, kCaseChoiceTextF}) {
    c.writeText(text);
    c.newLine();
  }
  int key = io.readKey();  // echoed at row 21, column 1
  if (key >= 'a' && key <= 'f') showAdvice(io, key);
}

void showAdvice(ConsoleIo& io, int caseLetter) {
  static constexpr std::string_view kAdvice[] = {kAdviceTextA, kAdviceTextB, kAdviceTextC,
                                                 kAdviceTextD, kAdviceTextE, kAdviceTextF};
  io.console.setAttributes(kAllOff);
  io.console.writeText(kAdvice[caseLetter - 'a']);
}

}  // namespace retinadiag
