#include "services/reader/entry_reader.hpp"

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "services/reader/entry_parser.hpp"
#include "services/reader/entry_tokenizer.hpp"
#include "services/reader/reader_messages.hpp"

namespace retinadiag {

namespace {

// Longest entry, in words (the end full stop not counted). Together with the
// limits on each word this bounds the memory one entry can take.
constexpr std::size_t kWordLimit = 4096;

struct Entry {
  std::vector<Word>& words;
  std::string bytes;  // the typed bytes of the words, one after the other
};

// The entry as split into words: each after one space, the faulty word
// between "<<" and ">>", the full stop as ". ", "..." where the words were
// dropped, one more space, CR LF.
std::string repeatLine(const Entry& entry, std::size_t faulty, bool dropped) {
  std::string line;
  for (std::size_t i = 0; i < entry.words.size(); ++i) {
    const Word& word = entry.words[i];
    if (word.kind == WordKind::EndOfInput && i != faulty) continue;
    const std::string_view typed = std::string_view(entry.bytes).substr(word.start, word.length);
    line += ' ';
    if (i == faulty) {
      line += "<<";
      line += typed;
      line += ">>";
    } else {
      line += typed;
    }
    if (word.kind == WordKind::End) line += ' ';
  }
  if (dropped) line += " ...";
  line += " \r\n";
  return line;
}

// The one way out of a badly formed entry. An error found while splitting
// the entry into words leaves the rest of it unread; that rest is dropped,
// scanned without being kept, up to the end full stop.
void reportBadEntry(ByteSink& console, EntryTokenizer& tokenizer, const Entry& entry,
                    const EntryError& error, bool foundWhileSplitting) {
  console.write(readerErrorText(error.error));
  if (foundWhileSplitting) {
    while (!endsEntry(tokenizer.next(nullptr))) {
    }
  }
  console.write(repeatLine(entry, error.word, foundWhileSplitting));
}

}  // namespace

Term readTerm(KeyboardLine& line, LineEditor& editor, ByteSink& console) {
  EntryTokenizer tokenizer(line, editor);
  // Kept from one entry to the next, so that most entries take no memory
  // (readTerm never runs within itself).
  thread_local std::vector<Word> words;
  for (;;) {
    words.clear();
    Entry entry{words, {}};
    std::optional<ReaderError> splitError;
    do {
      Word word = tokenizer.next(&entry.bytes);
      if (word.kind == WordKind::EndOfInput && entry.words.empty()) {
        return Term::name(std::string(kEndOfInputName));
      }
      if (entry.words.size() == kWordLimit && !endsEntry(word)) {
        word.error = ReaderError::Punctuation;
      }
      splitError = word.error;
      entry.words.push_back(word);
    } while (!splitError && !endsEntry(entry.words.back()));

    if (splitError) {
      reportBadEntry(console, tokenizer, entry, EntryError{*splitError, entry.words.size() - 1},
                     true);
      continue;
    }
    ParsedEntry parsed = parseEntry(entry.words, entry.bytes);
    if (Term* term = std::get_if<Term>(&parsed)) return std::move(*term);
    reportBadEntry(console, tokenizer, entry, std::get<EntryError>(parsed), false);
  }
}

}  // namespace retinadiag
