// The answer store's order, cursors and bound: what the navigation relies on
// when it goes on with "the next record".
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "services/store/answer_store.hpp"
#include "support/design_texts.hpp"
#include "support/program_run.hpp"

namespace {

using namespace retinadiag;

StoredRecord record(int tag) {
  return std::make_shared<const Record>(Record(7, Term::integerTerm(tag)));
}

int tagOf(const std::optional<FoundRecord>& found) {
  return found ? static_cast<int>((*found->record)[0].integer) : -1;
}

// The tags of the records under a key, as a cursor walks them in store order.
std::vector<int> walk(const AnswerStore& store, std::string_view key) {
  std::vector<int> tags;
  for (auto found = store.findRecord(key, 7); found; found = store.findNext(key, found->cursor, 7))
    tags.push_back(tagOf(found));
  return tags;
}

TEST(AnswerStore, KeepsStoreOrderPerKey) {
  AnswerStore store;
  store.appendRecord("r", record(1));
  store.appendRecord("r", record(2));
  store.prependRecord("e", record(10));
  store.prependRecord("e", record(11));
  store.appendRecord("e", record(12));
  EXPECT_EQ(walk(store, "r"), (std::vector<int>{1, 2}));
  EXPECT_EQ(walk(store, "e"), (std::vector<int>{11, 10, 12}));
  EXPECT_EQ(walk(store, "none"), std::vector<int>{});
  // Only records of the asked-for form are found.
  store.appendRecord("r", std::make_shared<const Record>(Record(3)));
  EXPECT_EQ(walk(store, "r"), (std::vector<int>{1, 2}));
}

TEST(AnswerStore, CursorGoesOnAfterItsRecordAndEndsWhenItsKeyIsErased) {
  AnswerStore store;
  store.appendRecord("r", record(1));
  auto first = store.findRecord("r", 7);
  store.prependRecord("r", record(0));  // before the cursor: not visited
  store.appendRecord("r", record(2));
  EXPECT_EQ(tagOf(store.findNext("r", first->cursor, 7)), 2);
  EXPECT_EQ(store.recordAt("r", first->cursor), first->record);

  store.eraseKey("r");
  store.appendRecord("r", record(3));
  // The record is gone, and records filed since are no "next" of it.
  EXPECT_EQ(store.findNext("r", first->cursor, 7), std::nullopt);
  EXPECT_EQ(store.recordAt("r", first->cursor), nullptr);
  EXPECT_EQ(walk(store, "r"), (std::vector<int>{3}));
  // Erasing a key with nothing under it is no error.
  store.eraseKey("never");
}

TEST(AnswerStore, StoredRecordsAreCopies) {
  AnswerStore store;
  Record values(7, Term::realTerm(0.5));
  store.appendRecord("r", std::make_shared<const Record>(values));
  values[1] = Term::name("changed");
  EXPECT_EQ((*store.findRecord("r", 7)->record)[1], Term::realTerm(0.5));
}

TEST(AnswerStore, FullStoreEndsTheProgramWithItsOwnMessage) {
  AnswerStore store;
  StoredRecord shared = record(1);
  for (std::size_t i = 0; i < AnswerStore::kCapacity; ++i) store.prependRecord("e", shared);
  try {
    store.appendRecord("r", shared);
    FAIL() << "a full store took one more record";
  } catch (const StoreFull& full) {
    EXPECT_EQ(rdtest::printable(full.message),
              rdtest::printable(rdtest::designBytes("StoreFullText")));
  }
  store.eraseKey("e");
  store.appendRecord("r", shared);  // room again
}

}  // namespace
