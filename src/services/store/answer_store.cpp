/*
 * Files shared records in one deque per key and finds them again by their number of elements. A
 * record's slot is its deque index plus the shelf's firstSlot, so growth at either end leaves the
 * slots of the others as they were. Lookups go through findShelf and create no shelf; adding a
 * record goes through checkRoom first.
 */
#include "services/store/answer_store.hpp"

#include <algorithm>

#include "services/store/answer_store_texts.hpp"

namespace retinadiag {

AnswerStore::Shelf& AnswerStore::shelf(std::string_view key) {
  auto it = shelves_.find(key);
  if (it == shelves_.end()) it = shelves_.emplace(std::string(key), Shelf{}).first;
  return it->second;
}

const AnswerStore::Shelf* AnswerStore::findShelf(std::string_view key) const {
  auto it = shelves_.find(key);
  return it == shelves_.end() ? nullptr : &it->second;
}

void AnswerStore::checkRoom() const {
  if (total_ >= kCapacity) throw StoreFull{std::string(kStoreFullText)};
}

void AnswerStore::appendRecord(std::string_view key, StoredRecord record) {
  // Checked before shelf(), so that a full store throws without leaving an empty shelf behind for
  // a new key.
  checkRoom();
  shelf(key).records.push_back(std::move(record));
  ++total_;
}

void AnswerStore::prependRecord(std::string_view key, StoredRecord record) {
  checkRoom();
  Shelf& s = shelf(key);
  s.records.push_front(std::move(record));
  // Slots may go negative: with records at 0 and 1, the new one gets -1 and cursors to the others
  // stay valid.
  --s.firstSlot;
  ++total_;
}

// The emptied shelf stays in the map, since its raised generation is what makes findNext and
// recordAt refuse cursors from before the erase.
void AnswerStore::eraseKey(std::string_view key) {
  auto it = shelves_.find(key);
  if (it == shelves_.end()) return;
  Shelf& s = it->second;
  total_ -= s.records.size();
  s.firstSlot += static_cast<std::int64_t>(s.records.size());
  s.records = {};
  ++s.generation;
}

std::optional<FoundRecord> AnswerStore::scan(const Shelf& s, std::int64_t fromSlot,
                                             std::size_t elements) const {
  std::int64_t end = s.firstSlot + static_cast<std::int64_t>(s.records.size());
  // With firstSlot -1 and a search from slot 1, the first index tried is 2.
  for (std::int64_t slot = std::max(fromSlot, s.firstSlot); slot < end; ++slot) {
    const StoredRecord& record = s.records[static_cast<std::size_t>(slot - s.firstSlot)];
    if (record->size() == elements) return FoundRecord{record, {s.generation, slot}};
  }
  return std::nullopt;
}

std::optional<FoundRecord> AnswerStore::findRecord(std::string_view key,
                                                   std::size_t elements) const {
  const Shelf* s = findShelf(key);
  if (!s) return std::nullopt;
  return scan(*s, s->firstSlot, elements);
}

std::optional<FoundRecord> AnswerStore::findNext(std::string_view key, RecordCursor after,
                                                 std::size_t elements) const {
  const Shelf* s = findShelf(key);
  if (!s || after.generation != s->generation) return std::nullopt;
  return scan(*s, after.slot + 1, elements);
}

StoredRecord AnswerStore::recordAt(std::string_view key, RecordCursor cursor) const {
  const Shelf* s = findShelf(key);
  if (!s || cursor.generation != s->generation || cursor.slot < s->firstSlot ||
      cursor.slot >= s->firstSlot + static_cast<std::int64_t>(s->records.size()))
    return nullptr;
  return s->records[static_cast<std::size_t>(cursor.slot - s->firstSlot)];
}

}  // namespace retinadiag
