// AnswerStore: records filed under keys, in store order, for as long as the
// program runs. Records are immutable once stored, so a stored copy may be
// shared between entries.
//
// A RecordCursor names one record so that a later lookup can go on with the
// record after it. Once its key is erased the cursor finds nothing more, even
// when new records have been filed under the key since.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/reader/term.hpp"

namespace retinadiag {

using Record = std::vector<Term>;
using StoredRecord = std::shared_ptr<const Record>;

struct RecordCursor {
  std::uint32_t generation = 0;
  std::int64_t slot = 0;
};

struct FoundRecord {
  StoredRecord record;
  RecordCursor cursor;
};

// Thrown when a record would go past the store's capacity; the program then
// ends through its abort exit after writing the message.
struct StoreFull {
  std::string message;  // Shift-JIS, ending in CR LF
};

class AnswerStore {
 public:
  // Most records the store holds under all keys together; past it the
  // program ends rather than run out of memory.
  static constexpr std::size_t kCapacity = 4'000'000;

  // Both throw StoreFull when the store is full.
  void appendRecord(std::string_view key, StoredRecord record);
  void prependRecord(std::string_view key, StoredRecord record);
  void eraseKey(std::string_view key);

  // Keys are Shift-JIS names. The first record under the key that has the given number of elements.
  std::optional<FoundRecord> findRecord(std::string_view key, std::size_t elements) const;
  // The next such record after the cursor's, if its record is still stored.
  std::optional<FoundRecord> findNext(std::string_view key, RecordCursor after,
                                      std::size_t elements) const;

  // The cursor's record, or nothing once it is no longer stored.
  StoredRecord recordAt(std::string_view key, RecordCursor cursor) const;

 private:
  struct Shelf {
    std::deque<StoredRecord> records;
    std::int64_t firstSlot = 0;  // slot of records.front(); slots never repeat
    std::uint32_t generation = 0;
  };

  Shelf& shelf(std::string_view key);
  const Shelf* findShelf(std::string_view key) const;
  std::optional<FoundRecord> scan(const Shelf& shelf, std::int64_t fromSlot,
                                  std::size_t elements) const;
  void checkRoom() const;

  std::map<std::string, Shelf, std::less<>> shelves_;
  std::size_t total_ = 0;
};

}  // namespace retinadiag
