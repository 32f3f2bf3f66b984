// The ExpertRecord: the degree an ophthalmologist's experience expects for
// each question item.
#pragma once

#include "services/store/answer_store.hpp"
#include "services/text_file/text_file.hpp"

namespace retinadiag {

// An empty place for the name, then 0.7, 0.5, 0.5, 0.8, 0.8, 0.8 for B1 to
// B6; one shared copy serves every showing.
StoredRecord expertRecord();

// A copy of it at the front of the records under the expert key.
void storeExpertRecord(AnswerStore& store, const Wording& wording);

}  // namespace retinadiag
