#include "services/reader/entry_tokenizer.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <system_error>

#include "services/encoding/encoding.hpp"
#include "services/reader/decimal_number.hpp"

namespace retinadiag {

namespace {

// The class of a byte decides how a word that starts with it goes on.
enum class ByteClass : std::uint8_t {
  Blank,
  Capital,  // starts a variable
  Small,    // starts a name
  Lead,     // first byte of a two-byte Shift-JIS code; starts a name
  Digit,
  Solo,    // "!" and ";", names of one letter
  Symbol,  // runs of them form names
  Quote,
  Punctuation,
  Comment,  // "%" to the end of the line
  Tilde,    // starts a record-reference word
};

constexpr std::array<ByteClass, 256> kByteClass = [] {
  std::array<ByteClass, 256> table{};
  table.fill(ByteClass::Blank);  // 0x00-0x20, 0x7F, 0x80, 0xFD-0xFF stay blank
  auto range = [&table](std::size_t from, std::size_t to, ByteClass byteClass) {
    for (std::size_t byte = from; byte <= to; ++byte) table[byte] = byteClass;
  };
  auto each = [&table](std::string_view bytes, ByteClass byteClass) {
    for (char byte : bytes) table[static_cast<unsigned char>(byte)] = byteClass;
  };
  range('A', 'Z', ByteClass::Capital);
  each("_", ByteClass::Capital);
  range('a', 'z', ByteClass::Small);
  range(0xA0, 0xDF, ByteClass::Small);  // half-width katakana
  for (std::size_t byte = 0x80; byte <= 0xFF; ++byte)
    if (isLeadByte(static_cast<unsigned char>(byte))) table[byte] = ByteClass::Lead;
  range('0', '9', ByteClass::Digit);
  each("!;", ByteClass::Solo);
  each("&*+-./:<=>?@\\^", ByteClass::Symbol);
  each("\"#$'`", ByteClass::Quote);
  each("(),[]{|}", ByteClass::Punctuation);
  each("%", ByteClass::Comment);
  each("~", ByteClass::Tilde);
  return table;
}();

// The end of the line counts as a blank.
ByteClass classOf(int byte) {
  return byte < 0 ? ByteClass::Blank : kByteClass[static_cast<std::size_t>(byte)];
}

bool isDigit(int byte) {
  return byte >= '0' && byte <= '9';
}
// A two-byte code: a lead byte, a class of its own, and a second byte.
bool isLead(int byte) {
  return classOf(byte) == ByteClass::Lead;
}
bool isTrail(int byte) {
  return byte >= 0 && isTrailByte(static_cast<unsigned char>(byte));
}

bool isHexDigit(char byte) {
  return isDigit(byte) || (byte >= 'a' && byte <= 'f') || (byte >= 'A' && byte <= 'F');
}

// A full stop followed by a blank byte (byte 26 among them) ends the entry.
bool fullStopEnds(int nextByte) {
  return classOf(nextByte) == ByteClass::Blank;
}

// Length of the longest prefix of at most `limit` bytes that does not split
// a two-byte code.
std::size_t wholeCodes(std::string_view bytes, std::size_t limit) {
  if (bytes.size() <= limit) return bytes.size();
  std::size_t length = 0;
  while (length < limit) {
    const bool pair = length + 1 < bytes.size() &&
                      isLead(static_cast<unsigned char>(bytes[length])) &&
                      isTrail(static_cast<unsigned char>(bytes[length + 1]));
    const std::size_t step = pair ? 2 : 1;
    if (length + step > limit) break;
    length += step;
  }
  return length;
}

}  // namespace

int EntryTokenizer::at(std::size_t ahead) const {
  const std::size_t index = line_.next + ahead;
  return index < line_.bytes.size() ? static_cast<unsigned char>(line_.bytes[index]) : -1;
}

void EntryTokenizer::skipLayout() {
  for (;;) {
    if (line_.exhausted()) {
      editor_.readLine(line_);
      continue;
    }
    const int byte = at(0);
    if (byte == kEndOfInputByte) return;
    const ByteClass byteClass = classOf(byte);
    if (byteClass == ByteClass::Blank) {
      take(1);
    } else if (byteClass == ByteClass::Comment) {
      while (!line_.exhausted() && at(0) != '\n' && at(0) != kEndOfInputByte) take(1);
    } else {
      return;
    }
  }
}

// Letters, digits, "_", half-width katakana and two-byte codes; a lead byte
// without a valid second byte counts as a letter of its own.
std::size_t EntryTokenizer::alphanumericRun() const {
  std::size_t length = 0;
  for (;;) {
    const int byte = at(length);
    const ByteClass byteClass = classOf(byte);
    if (byteClass == ByteClass::Lead) {
      length += isTrail(at(length + 1)) ? 2 : 1;
    } else if (byteClass == ByteClass::Capital || byteClass == ByteClass::Small ||
               byteClass == ByteClass::Digit) {
      ++length;
    } else {
      return length;
    }
  }
}

// A word that lies within the line, from `start` to the next unread byte.
Word EntryTokenizer::keep(WordKind kind, std::size_t start) {
  Word word;
  word.kind = kind;
  if (bytes_ != nullptr) {
    std::string_view typed(line_.bytes.data() + start, line_.next - start);
    typed = typed.substr(0, wholeCodes(typed, kWordLengthLimit));
    word.start = static_cast<std::uint32_t>(bytes_->size());
    word.length = static_cast<std::uint32_t>(typed.size());
    bytes_->append(typed);
  }
  return word;
}

// A quoted word may go on over lines; it is kept as typed, quotes included,
// up to the contents' limit and scanned without keeping beyond it.
Word EntryTokenizer::quoted() {
  const int quote = at(0);
  Word word;
  word.kind = quote == '\'' ? WordKind::QuotedName : WordKind::Text;
  word.start = bytes_ != nullptr ? static_cast<std::uint32_t>(bytes_->size()) : 0;
  std::size_t contents = 0;
  auto store = [this, &word](std::size_t count) {
    if (bytes_ != nullptr && !word.error) bytes_->append(line_.bytes, line_.next, count);
    take(count);
  };
  store(1);
  for (;;) {
    if (line_.exhausted()) {
      // Past the limit, a quote still open at the end of a line is taken as
      // one whose closing quote never comes.
      if (word.error) break;
      editor_.readLine(line_);
      continue;
    }
    const int byte = at(0);
    if (byte == kEndOfInputByte) {  // the closing quote never comes
      word.error = ReaderError::WordTooLong;
      break;
    }
    std::size_t size = 1;
    if (byte == quote) {
      if (at(1) != quote) {
        store(1);
        break;
      }
      size = 2;  // a doubled quote stands for one
    } else if (isLead(byte) && isTrail(at(1))) {
      size = 2;
    }
    contents += byte == quote ? 1 : size;
    if (contents > kWordLengthLimit) word.error = ReaderError::WordTooLong;
    store(size);
  }
  if (bytes_ != nullptr) word.length = static_cast<std::uint32_t>(bytes_->size() - word.start);
  word.openFollows = word.kind == WordKind::QuotedName && at(0) == '(';
  return word;
}

// digits [ "." digits ] [ ("e" | "E") [ "+" | "-" ] digits ]
Word EntryTokenizer::number(std::size_t start) {
  auto digits = [this] {
    while (isDigit(at(0))) take(1);
  };
  digits();
  if (at(0) == '.' && isDigit(at(1))) {
    take(1);
    digits();
  }
  bool badExponent = false;
  const bool exponent = at(0) == 'e' || at(0) == 'E';
  if (exponent) {
    take(1);
    if (at(0) == '+' || at(0) == '-') take(1);
    badExponent = !isDigit(at(0));
    digits();
  }
  const std::string_view typed(line_.bytes.data() + start, line_.next - start);
  Word word = keep(WordKind::Number, start);
  // Without an exponent, no number of that length leaves the range of a
  // double.
  if (badExponent || typed.size() > kNumberLengthLimit || (exponent && !decimalValue(typed))) {
    word.error = ReaderError::NumberForm;
  }
  return word;
}

// "~" and 1 to 8 hexadecimal digits; the word runs as far as a name would.
Word EntryTokenizer::referenceWord(std::size_t start) {
  take(1);
  const std::size_t run = alphanumericRun();
  bool valid = run >= 1 && run <= 8;
  for (std::size_t i = 0; valid && i < run; ++i) valid = isHexDigit(line_.bytes[line_.next + i]);
  take(run);
  Word word = keep(WordKind::Name, start);
  if (!valid) word.error = ReaderError::ReferenceWord;
  word.openFollows = at(0) == '(';
  return word;
}

// Takes the full stop, then the blanks up to and including the first LF.
Word EntryTokenizer::endOfEntry(std::size_t start) {
  take(1);
  Word word = keep(WordKind::End, start);
  takeBlanksToLineEnd();
  return word;
}

void EntryTokenizer::takeBlanksToLineEnd() {
  while (!line_.exhausted()) {
    const int byte = at(0);
    if (byte == kEndOfInputByte || classOf(byte) != ByteClass::Blank) break;
    take(1);
    if (byte == '\n') break;
  }
}

// A typed Ctrl-Z ends only the entry it stands in: it is taken like a full
// stop, so the next entry asks the keyboard again. At the end of a pipe or
// file the editor gives the byte again for every later line.
Word EntryTokenizer::endOfInput(std::size_t start) {
  Word word = keep(WordKind::EndOfInput, start);  // shown as nothing in a repeat line
  take(1);
  takeBlanksToLineEnd();
  return word;
}

Word EntryTokenizer::next(std::string* bytes) {
  bytes_ = bytes;
  skipLayout();
  const std::size_t start = line_.next;
  const int byte = at(0);
  if (byte == kEndOfInputByte) return endOfInput(start);

  auto nameWord = [this, start](WordKind kind) {
    Word word = keep(kind, start);
    if (line_.next - start > kWordLengthLimit) word.error = ReaderError::WordTooLong;
    word.openFollows = kind == WordKind::Name && at(0) == '(';
    return word;
  };
  auto punctuation = [this, start](WordKind kind, std::size_t length) {
    take(length);
    return keep(kind, start);
  };

  switch (classOf(byte)) {
    case ByteClass::Capital:
      take(alphanumericRun());
      return nameWord(WordKind::Variable);
    case ByteClass::Small:
    case ByteClass::Lead:
      take(alphanumericRun());
      return nameWord(WordKind::Name);
    case ByteClass::Digit:
      return number(start);
    case ByteClass::Solo:
      if (byte == '!' && at(1) == ']') return punctuation(WordKind::SnipClose, 2);
      take(1);
      return nameWord(WordKind::Name);
    case ByteClass::Symbol:
      if (byte == '.' && fullStopEnds(at(1))) return endOfEntry(start);
      while (classOf(at(0)) == ByteClass::Symbol && !(at(0) == '.' && fullStopEnds(at(1)))) {
        take(1);
      }
      return nameWord(WordKind::Name);
    case ByteClass::Quote:
      return quoted();
    case ByteClass::Tilde:
      return referenceWord(start);
    default:  // punctuation: skipLayout has taken blanks and comments
      switch (byte) {
        case '(':
          return punctuation(WordKind::Open, 1);
        case ')':
          return punctuation(WordKind::Close, 1);
        case ',':
          return punctuation(WordKind::Comma, 1);
        case '|':
          return punctuation(WordKind::Bar, 1);
        case '[':
          return at(1) == '!' ? punctuation(WordKind::SnipOpen, 2)
                              : punctuation(WordKind::ListOpen, 1);
        case ']':
          return punctuation(WordKind::ListClose, 1);
        case '{':
          return punctuation(WordKind::BraceOpen, 1);
        default:
          return punctuation(WordKind::BraceClose, 1);
      }
  }
}

Term numberTerm(std::string_view digits, bool negative) {
  if (std::all_of(digits.begin(), digits.end(), [](char byte) { return isDigit(byte); })) {
    std::uint64_t magnitude = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    if (result.ec == std::errc() && magnitude <= limit) {
      const auto value = static_cast<std::int64_t>(magnitude);
      return Term::integerTerm(negative ? -value : value);
    }
  }
  const double magnitude = decimalValue(digits).value_or(0.0);
  return Term::realTerm(negative ? -magnitude : magnitude);
}

std::string unquote(std::string_view typed) {
  const char quote = typed.front();
  const std::size_t end = typed.size() - 1;  // the closing quote
  std::string contents;
  for (std::size_t i = 1; i < end;) {
    const auto byte = static_cast<unsigned char>(typed[i]);
    if (isLead(byte) && isTrail(static_cast<unsigned char>(typed[i + 1]))) {
      contents.append(typed, i, 2);
      i += 2;
    } else {
      contents += typed[i];
      i += typed[i] == quote ? 2 : 1;
    }
  }
  return contents;
}

}  // namespace retinadiag
