/*
 * Draws the agreement screen in two steps, the header first and the rows once the caller has
 * looked up both records; agreementRows decides what is marked.
 */
#include "analysis/agreement_rows.hpp"
#include "analysis/analysis.hpp"
#include "analysis/analysis_texts.hpp"

namespace retinadiag {
namespace {

// The values stand in column 62, under the header's "患者", on rows 8 to 13.
constexpr int kFirstRow = 8;
constexpr int kValueColumn = 62;

}  // namespace

void showAgreementHeader(ConsoleIo& io) {
  Console& c = io.console;
  c.clearScreen();
  c.setAttributes(kAllOff);
  c.clearScreen();
  c.writeText(kAgreementHeaderText);
  c.putChar(kBell);
}

void showAgreementRows(ConsoleIo& io, const Record& respondent, const Record& expert) {
  Console& c = io.console;
  int row = kFirstRow;
  for (const AgreementRow& agreement : agreementRows(respondent, expert)) {
    c.moveCursor(row++, kValueColumn);
    // Ends the highlight a previous row may have left on, so that the degree itself is drawn
    // plain.
    c.setAttributes(kAllOff);
    c.writeTerm(*agreement.degree);
    c.writeSpaces(2);
    if (agreement.highlighted) c.setAttributes(kHighlight);
    if (agreement.second) c.writeTerm(*agreement.second);
  }
}

}  // namespace retinadiag
