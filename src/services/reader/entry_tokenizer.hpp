// Splits typed lines into the words of an entry. Each word keeps its bytes as
// typed (bounded), so the error path can repeat the entry word by word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "services/reader/keyboard_line.hpp"
#include "services/reader/reader_messages.hpp"
#include "services/reader/term.hpp"

namespace retinadiag {

// Longest name, variable or quoted contents, and longest number, in bytes.
inline constexpr std::size_t kWordLengthLimit = 256;
inline constexpr std::size_t kNumberLengthLimit = 89;

enum class WordKind {
  Number,
  Name,        // letters, symbol letters, "!", ";", a record reference "~1f"
  QuotedName,  // '...'
  Variable,
  Text,   // "...", $...$, #...#, `...`
  Open,   // (
  Close,  // )
  Comma,
  Bar,         // |
  ListOpen,    // [
  ListClose,   // ]
  BraceOpen,   // {
  BraceClose,  // }
  SnipOpen,    // [!
  SnipClose,   // !]
  End,         // the full stop that ends the entry
  EndOfInput,  // byte 26; ends the entry as a full stop would
};

struct Word {
  WordKind kind = WordKind::End;
  // Set when the word itself is badly formed (errors 2, 4, 10).
  std::optional<ReaderError> error;
  // A name directly followed by "(": the functor of f(...).
  bool openFollows = false;
  // The typed bytes, as a span of the entry's word bytes.
  std::uint32_t start = 0;
  std::uint32_t length = 0;
};

// The word that ends an entry: its full stop, or the end of the input.
inline bool endsEntry(const Word& word) {
  return word.kind == WordKind::End || word.kind == WordKind::EndOfInput;
}

class EntryTokenizer {
 public:
  EntryTokenizer(KeyboardLine& line, LineEditor& editor) : line_(line), editor_(editor) {}

  // Reads the next word, asking the editor for lines as needed. The word's
  // bytes are appended to *bytes; with bytes == nullptr (while the rest of a
  // bad entry is dropped) nothing is kept. After the end full stop, and after
  // byte 26, the blanks up to and including the first LF are taken too.
  Word next(std::string* bytes);

 private:
  int at(std::size_t ahead) const;  // -1 past the end of the line
  void take(std::size_t count) { line_.next += count; }
  void skipLayout();
  std::size_t alphanumericRun() const;
  Word keep(WordKind kind, std::size_t start);
  Word quoted();
  Word number(std::size_t start);
  Word referenceWord(std::size_t start);
  Word endOfEntry(std::size_t start);
  Word endOfInput(std::size_t start);
  void takeBlanksToLineEnd();

  KeyboardLine& line_;
  LineEditor& editor_;
  std::string* bytes_ = nullptr;
};

// The term of a number word, negated when a "-" stood before it: an integer
// within 32 bits, else a real of the same value.
Term numberTerm(std::string_view digits, bool negative);

// The contents of a quoted word as typed: without the quotes around it, and
// each doubled quote inside made single.
std::string unquote(std::string_view typed);

}  // namespace retinadiag
