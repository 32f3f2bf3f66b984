/*
 * Reads the name and packs it with the six degrees into one record, handed to the store as shared
 * and const.
 */
#include <memory>

#include "questionnaire/answer_input_texts.hpp"
#include "questionnaire/questionnaire.hpp"

namespace retinadiag {

Term readRespondentName(ConsoleIo& io) {
  io.console.writeText(kNamePromptText);
  Term name = io.readTerm();
  io.console.newLine();
  return name;
}

void storeAnswers(AnswerStore& store, const Wording& wording, Term name, FuzzyValues values) {
  Record record;
  record.reserve(7);
  record.push_back(std::move(name));
  // The name is already at index 0, so V1 to V6 land at indexes 1 to 6.
  for (Term& value : values) record.push_back(std::move(value));
  store.appendRecord(wording.respondentKey, std::make_shared<const Record>(std::move(record)));
}

}  // namespace retinadiag
