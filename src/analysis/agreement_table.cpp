#include <memory>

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
  for (std::size_t item = 1; item <= 6; ++item) {
    const Term& degree = respondent[item];
    const Term& expected = expert[item];
    c.moveCursor(7 + static_cast<int>(item), 62);
    c.setAttributes(kAllOff);
    c.writeTerm(degree);
    c.writeSpaces(2);
    // Two tests in turn; for an answer without a value neither holds.
    std::optional<double> r = numericValue(degree), e = numericValue(expected);
    if (r && e && *r <= *e) c.writeTerm(degree);
    if (r && e && *r > *e) {
      c.setAttributes(kHighlight);
      c.writeTerm(expected);
    }
  }
}

}  // namespace retinadiag
