// The fuzzy analysis: the review of the stored answers, the agreement table
// against the ophthalmologist's expected degrees, the case choice and the
// advice. The lookups of stored records between these steps are made by the
// navigation, which can later go on with the next record from there. What the
// screens show is decided apart from the drawing: agreement_rows.hpp,
// advice.hpp, degree_value.hpp, expert_record.hpp.
#pragma once

#include <string_view>

#include "services/console/console_io.hpp"
#include "services/store/answer_store.hpp"
#include "services/text_file/text_file.hpp"

namespace retinadiag {

// Review screen up to its lookup: clear, heading and subheading.
void showReviewHeading(ConsoleIo& io, const Wording& wording);
// Review screen after its lookup: rule, title, the six labelled answers of
// the record, the prompt and the key read.
int showReviewAnswers(ConsoleIo& io, const Wording& wording, const Record& respondent);

// Agreement table up to its lookups: clear twice, header, bell.
void showAgreementHeader(ConsoleIo& io);
// The six rows at column 62 of rows 8 to 13: the degree, two spaces and the
// smaller of degree and expected degree, the latter blinking in magenta.
void showAgreementRows(ConsoleIo& io, const Record& respondent, const Record& expert);

// The six cases in green below the table, one key, and its advice.
void showCaseChoice(ConsoleIo& io);
// The advice of the case chosen, right after the echoed key.
void showAdvice(ConsoleIo& io, std::string_view advice);

}  // namespace retinadiag
