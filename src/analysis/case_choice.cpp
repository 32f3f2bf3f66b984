/*
 * Lists the cases, reads one key and writes the matching advice.
 */
#include "analysis/advice.hpp"
#include "analysis/analysis.hpp"
#include "analysis/analysis_texts.hpp"

namespace retinadiag {

void showCaseChoice(ConsoleIo& io) {
  Console& c = io.console;
  c.newLine();
  c.newLine();  // row 15
  // The last agreement row may have left its highlight on.
  c.setAttributes(kAllOff);
  c.setAttributes(kGreen);
  for (std::string_view text : {kCaseChoiceTextA, kCaseChoiceTextB, kCaseChoiceTextC,
                                kCaseChoiceTextD, kCaseChoiceTextE, kCaseChoiceTextF}) {
    c.writeText(text);
    c.newLine();
  }
  int key = io.readKey();  // echoed at row 21, column 1
  // Another key writes no advice and is not asked for again; the caller goes on to the closing
  // menu.
  if (std::optional<std::string_view> advice = adviceText(key)) showAdvice(io, *advice);
}

void showAdvice(ConsoleIo& io, std::string_view advice) {
  io.console.setAttributes(kAllOff);
  io.console.writeText(advice);
}

}  // namespace retinadiag
