/*
 * Pairs each answer with the value shown beside it, as pointers into the caller's terms, which
 * must outlive the rows.
 */
#include "analysis/agreement_rows.hpp"

#include "analysis/degree_value.hpp"

namespace retinadiag {

AgreementRow agreementRow(const Term& degree, const Term& expected) {
  std::optional<double> r = numericValue(degree), e = numericValue(expected);
  if (!r || !e) return {&degree, nullptr, false};
  // With 0.7 expected, 0.7 stays unmarked, while 0.8 falls through to a highlighted 0.7.
  if (*r <= *e) return {&degree, &degree, false};
  return {&degree, &expected, true};
}

std::array<AgreementRow, 6> agreementRows(const Record& respondent, const Record& expert) {
  std::array<AgreementRow, 6> rows{};
  for (std::size_t item = 1; item <= rows.size(); ++item)
    rows[item - 1] = agreementRow(respondent[item], expert[item]);
  return rows;
}

}  // namespace retinadiag
