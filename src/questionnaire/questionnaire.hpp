// The answer input: the six degrees, the respondent's name and the record
// they are stored in.
#pragma once

#include <array>

#include "services/console/console_io.hpp"
#include "services/store/answer_store.hpp"
#include "services/text_file/text_file.hpp"

namespace retinadiag {

using FuzzyValues = std::array<Term, 6>;

// The six degrees V1 to V6, each typed after its label, in two groups of
// three; each group is removed from the screen after its third answer.
FuzzyValues readAnswers(ConsoleIo& io, const Wording& wording);

// The name, typed after its prompt, then a line break.
Term readRespondentName(ConsoleIo& io);

// Files the record (name, V1 to V6) after the others under the respondent key.
void storeAnswers(AnswerStore& store, const Wording& wording, Term name, FuzzyValues values);

// The answer input screen from its clearing to its closing key: headings,
// the six degrees, the end lines, the name, the storing of the record, the
// three key lines; returns the key read (no line break after it).
int showAnswerInputScreen(ConsoleIo& io, const Wording& wording, AnswerStore& store);

}  // namespace retinadiag
