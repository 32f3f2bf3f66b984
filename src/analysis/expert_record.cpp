/*
 * Builds the expected degrees on the first call and hands out shared pointers to that one constant
 * record.
 */
#include "analysis/expert_record.hpp"

#include <memory>

namespace retinadiag {

StoredRecord expertRecord() {
  static const StoredRecord record = std::make_shared<const Record>(
      Record{Term::name(""), Term::realTerm(0.7), Term::realTerm(0.5), Term::realTerm(0.5),
             Term::realTerm(0.8), Term::realTerm(0.8), Term::realTerm(0.8)});
  return record;
}

void storeExpertRecord(AnswerStore& store, const Wording& wording) {
  // Earlier entries stay until a clearing erases the key.
  store.prependRecord(wording.expertKey, expertRecord());
}

}  // namespace retinadiag
