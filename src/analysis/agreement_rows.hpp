// The rows of the agreement table, apart from their drawing: each stored
// degree beside the smaller of it and the expected degree, and whether that
// second value is the expected one, shown blinking in magenta.
#pragma once

#include <array>

#include "services/store/answer_store.hpp"

namespace retinadiag {

struct AgreementRow {
  const Term* degree;  // the respondent's answer, written as stored
  // The smaller of degree and expected degree: the degree itself when it is
  // not above the expected one (equality included), else the expected
  // degree. None when the answer has no numeric value.
  const Term* second;
  bool highlighted;  // second is the expected degree, the answer being above it
};

// One row from an answer and its expected degree.
AgreementRow agreementRow(const Term& degree, const Term& expected);

// The rows of B1 to B6 from the seven-element records (name, then the six
// values); the rows point into the records.
std::array<AgreementRow, 6> agreementRows(const Record& respondent, const Record& expert);

}  // namespace retinadiag
