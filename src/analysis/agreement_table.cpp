#include <memory>

#include "analysis/agreement_rows.hpp"
#include "analysis/analysis.hpp"
#include "analysis/analysis_texts.hpp"

namespace retinadiag {
namespace {

// The degree an ophthalmologist's experience expects for B1 to B6, after an
// empty place for the name; one shared copy serves every showing.
StoredRecord expertRecord() {
  static const StoredRecord record = std::make_shared<const Record>(
      Record{Term::name(""), Term::realTerm(0.7), Term::realTerm(0.5), Term::realTerm(0.5),
             Term::realTerm(0.8), Term::realTerm(0.8), Term::realTerm(0.8)});
  return record;
}

}  // namespace

void storeExpertRecord(AnswerStore& store, const Wording& wording) {
  store.prependRecord(wording.expertKey, expertRecord());
}

void showAgreementHeader(ConsoleIo& io, const Wording& wording, AnswerStore& store) {
  Console& c = io.console;
  c.clearScreen();
  c.setAttributes(kAllOff);
  c.clearScreen();
  c.writeText(kAgreementHeaderText);
  c.putChar(kBell);
  storeExpertRecord(store, wording);
}

void showAgreementRows(ConsoleIo& io, const Record& respondent, const Record& expert) {
  Console& c = io.console;
  int row = 8;
  for (const AgreementRow& agreement : agreementRows(respondent, expert)) {
    c.moveCursor(row++, 62);
    c.setAttributes(kAllOff);
    c.writeTerm(*agreement.degree);
    c.writeSpaces(2);
    if (agreement.highlighted) c.setAttributes(kHighlight);
    if (agreement.second) c.writeTerm(*agreement.second);
  }
}

}  // namespace retinadiag
