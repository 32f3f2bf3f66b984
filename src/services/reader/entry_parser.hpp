// Builds the term of one entry from its words, by the operator table.
#pragma once

#include <cstddef>
#include <string_view>
#include <variant>
#include <vector>

#include "services/reader/entry_tokenizer.hpp"
#include "services/reader/reader_messages.hpp"
#include "services/reader/term.hpp"

namespace retinadiag {

// How deep operands may nest within an entry (brackets, arguments, the
// operands of operators); deeper entries are refused before they could
// exhaust the stack.
inline constexpr int kNestingLimit = 200;

struct EntryError {
  ReaderError error;
  std::size_t word;  // index of the word at which the entry went wrong
};

// The term of the entry, or the error, with the word it names, when the
// words do not form one term.
using ParsedEntry = std::variant<Term, EntryError>;

// `words` ends with an End or EndOfInput word; `bytes` holds their spans.
ParsedEntry parseEntry(const std::vector<Word>& words, std::string_view bytes);

}  // namespace retinadiag
