#include "services/console/screen_picture.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "services/console/console_sequences.hpp"

namespace retinadiag {
namespace {

constexpr std::string_view kWhiteStar = "\x81\x99";  // ☆
constexpr int kTabWidth = 8;

// What a byte is to the loop that draws glyphs: one that stops it (a
// control, DEL, ESC), a glyph of its own, or a possible first of two.
enum class ByteKind : std::uint8_t { Stops, Glyph, Lead };
constexpr std::array<ByteKind, 256> kByteKinds = [] {
  std::array<ByteKind, 256> kinds{};
  for (int b = 0; b < 256; ++b) {
    auto byte = static_cast<unsigned char>(b);
    kinds[byte] = b < 0x20 || b == 0x7F ? ByteKind::Stops
                  : isLeadByte(byte)    ? ByteKind::Lead
                                        : ByteKind::Glyph;
  }
  return kinds;
}();

bool isParameterByte(char b) {
  return b >= 0x30 && b <= 0x3F;
}
bool isIntermediateByte(char b) {
  return b >= 0x20 && b <= 0x2F;
}
bool isFinalByte(char b) {
  return b >= 0x40 && b <= 0x7E;
}

// The numbers of "a;b;...", with 0 for an empty one and for one too large
// for an int; a number ends at its first byte that is no digit.
template <class Each>
void forEachParameter(std::string_view parameters, Each each) {
  constexpr int kLargest = std::numeric_limits<int>::max();
  int value = 0;
  bool digits = true, tooLarge = false;
  for (char c : parameters) {
    if (c == ';') {
      each(tooLarge ? 0 : value);
      value = 0;
      digits = true;
      tooLarge = false;
    } else if (digits && c >= '0' && c <= '9') {
      const int digit = c - '0';
      if (value > kLargest / 10 || (value == kLargest / 10 && digit > kLargest % 10))
        tooLarge = true;
      else
        value = value * 10 + digit;
    } else {
      digits = false;
    }
  }
  each(tooLarge ? 0 : value);
}

// The first two numbers, 0 where there is none.
std::array<int, 2> firstTwo(std::string_view parameters) {
  std::array<int, 2> numbers{};
  std::size_t index = 0;
  forEachParameter(parameters, [&](int number) {
    if (index < numbers.size()) numbers[index] = number;
    ++index;
  });
  return numbers;
}

}  // namespace

void ScreenPicture::send(std::string_view bytes) {
  // Sequences, numbers, line breaks, echoes and short texts are collected and
  // taken in together; a longer text is taken in as it comes, from what was
  // kept of it.
  if (bytes.size() < KeptTexts<Kept>::kShortest) {
    hold(bytes);
    if (pendingSize_ >= kMostPending) flush();
    return;
  }
  flush();
  if (pendingSize_ != 0) {
    // A glyph or sequence begun before goes on in this text.
    hold(bytes);
    flush();
    return;
  }
  keepable_ = true;
  std::size_t took = takeIn(bytes, kept(bytes));
  hold(bytes.substr(took));
}

void ScreenPicture::flush() {
  if (pendingSize_ == 0) return;
  keepable_ = false;
  std::size_t took;
  try {
    took = takeIn({pending_.get(), pendingSize_}, nullptr);
  } catch (...) {
    // Cut short by an error: none of the bytes is taken in twice.
    pendingSize_ = 0;
    throw;
  }
  // What ends in no whole glyph or sequence yet goes on with the next bytes.
  pendingSize_ -= took;
  std::memmove(pending_.get(), pending_.get() + took, pendingSize_);
}

void ScreenPicture::grow(std::size_t size) {
  std::size_t capacity = std::max(size, 2 * pendingCapacity_);
  auto grown = std::unique_ptr<char[]>(new char[capacity]);
  if (pendingSize_ != 0) std::memcpy(grown.get(), pending_.get(), pendingSize_);
  pending_ = std::move(grown);
  pendingCapacity_ = capacity;
}

std::size_t ScreenPicture::takeIn(std::string_view input, const Kept* text) {
  unshaped_ = input.data();
  std::size_t took = text ? takeKept(*text, input) : take(input);
  passOn(input.data() + took);
  return took;
}

void ScreenPicture::passOn(const char* to) {
  if (to == unshaped_) return;
  std::string_view piece(unshaped_, static_cast<std::size_t>(to - unshaped_));
  if (keepable_)
    next_.sendKeepable(piece);
  else
    next_.send(piece);
  unshaped_ = to;
}

void ScreenPicture::insert(const char* at, std::string_view extra) {
  // The send goes on in pieces of its own bytes, so that a piece of a
  // constant text is the same from one drawing to the next.
  passOn(at);
  next_.send(extra);
}

std::size_t ScreenPicture::take(std::string_view input) {
  std::size_t i = 0;
  while (i < input.size()) {
    auto b = static_cast<unsigned char>(input[i]);
    if (b == 0x1B) {
      Escape escape = escapeAt(input, i);
      if (escape.end == std::string_view::npos) break;  // keep it for the next send
      if (escape.final != 0)
        sequence(escape.parameters, escape.final, input.substr(i, escape.end - i));
      i = escape.end;
    } else if (b < 0x20 || b == 0x7F) {
      control(b);
      ++i;
    } else {
      std::size_t drawn = takeGlyphs(input, i);
      if (drawn > i) {
        i = drawn;
        continue;
      }
      std::size_t length = glyphLength(input, i);
      if (length == 0) break;  // keep the lead byte for its trail byte
      glyph(input.substr(i, length));
      i += length;
    }
  }
  return i;
}

// The glyphs from `i` on that land in the cursor's row as they come (no wrap
// before or among them, no narrow star) are drawn in one go, as glyph()
// would draw each; returns where they end. Everything the loop reads is a
// local, since the cells it stores might otherwise be taken to change it,
// and each cell is stored as one word.
std::size_t ScreenPicture::takeGlyphs(std::string_view input, std::size_t i) {
  if (pendingWrap_) return i;
  const int room = this->room();
  const auto* const begin = reinterpret_cast<const unsigned char*>(input.data());
  const unsigned char* const end = begin + input.size();
  const unsigned char* p = begin + i;
  // Each glyph is stored as it is read; the row counts them as drawn after.
  Row& row = cursorRow();
  Cell* const first = drawing(row, column_, 0);
  Cell* const limit = first + room;
  Cell* out = first;
  // A glyph's bytes in a cell's bits: the byte times these.
  constexpr auto kFirstGlyphByte = __builtin_bit_cast(std::uint64_t, (Cell{{}, {1, 0}, 0, 0}));
  constexpr auto kSecondGlyphByte = __builtin_bit_cast(std::uint64_t, (Cell{{}, {0, 1}, 0, 0}));
  const std::uint64_t oneColumn = cellBits(Cell{pen_, {}, 1, 1});
  const std::uint64_t twoColumns = cellBits(Cell{pen_, {}, 2, 2});
  const std::uint64_t rightHalf = cellBits(Cell{pen_, {}, 0, 0});
  const bool narrowStar = narrowStar_;
  while (p != end && out != limit) {
    const unsigned char b = *p;
    const ByteKind kind = kByteKinds[b];
    if (kind == ByteKind::Stops) break;
    if (kind == ByteKind::Lead) {
      if (end - p < 2) break;  // its trail byte may come next
      const unsigned char trail = p[1];
      if (isTrailByte(trail)) {
        if (limit - out < 2) break;
        if (narrowStar && b == 0x81 && trail == 0x99) break;  // ☆
        store(out, twoColumns | b * kFirstGlyphByte | trail * kSecondGlyphByte);
        store(out + 1, rightHalf);
        out += 2;
        p += 2;
        continue;
      }
    }
    store(out++, oneColumn | b * kFirstGlyphByte);
    ++p;
  }
  const auto width = static_cast<int>(out - first);
  if (width == 0) return i;
  row.drawn = std::max(row.drawn, column_ - 1 + width);
  advance(width, out[-1].rightHalf() ? 2 : 1);
  return static_cast<std::size_t>(p - begin);
}

// The bytes of the glyph at `i` (a byte that is neither a control nor ESC):
// two for a lead byte and its trail byte, else one; 0 for a lead byte at the
// end, whose trail byte may come with the next send.
std::size_t ScreenPicture::glyphLength(std::string_view input, std::size_t i) {
  if (!isLeadByte(static_cast<unsigned char>(input[i]))) return 1;
  if (i + 1 >= input.size()) return 0;
  return isTrailByte(static_cast<unsigned char>(input[i + 1])) ? 2 : 1;
}

ScreenPicture::Escape ScreenPicture::escapeAt(std::string_view input, std::size_t i) {
  constexpr std::size_t kCutShort = std::string_view::npos;
  if (i + 1 >= input.size()) return {kCutShort, {}, 0};
  if (input[i + 1] != '[') return {i + 2, {}, 0};
  std::size_t j = i + 2;
  while (j < input.size() && isParameterByte(input[j])) ++j;
  std::string_view parameters = input.substr(i + 2, j - i - 2);
  while (j < input.size() && isIntermediateByte(input[j])) ++j;
  if (j >= input.size()) return {kCutShort, {}, 0};
  if (!isFinalByte(input[j])) return {j, {}, 0};
  return {j + 1, parameters, input[j]};
}

const ScreenPicture::Kept* ScreenPicture::kept(std::string_view text) {
  Kept* found = kept_.find(text);
  if (found == nullptr || !found->runs.empty()) return found;
  Kept& kept = *found;
  kept.cells.reserve(text.size());  // a cell at most for each byte
  auto runOfGlyphs = [&kept] {
    return !kept.runs.empty() && kept.runs.back().cellsTo > kept.runs.back().cellsFrom;
  };
  for (std::size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    std::size_t length = b >= 0x20 && b != 0x7F && b != 0x1B ? glyphLength(text, i) : 0;
    std::string_view code = text.substr(i, length);
    // A narrow star leaves the column after it as it was: taken in each time.
    if (length == 0 || (narrowStar_ && code == kWhiteStar)) {
      if (kept.runs.empty() || runOfGlyphs()) kept.runs.push_back({i, i, 0, 0, 0});
      // Up to the next byte that may start a glyph: a sequence is skipped
      // as take() reads it, one cut short to the end of the text.
      std::size_t next = i + std::max<std::size_t>(1, length);
      if (b == 0x1B) next = std::min(escapeAt(text, i).end, text.size());
      kept.runs.back().to = next;
      i = next;
      continue;
    }
    if (!runOfGlyphs()) kept.runs.push_back({i, i, kept.cells.size(), kept.cells.size(), 0});
    Run& run = kept.runs.back();
    auto width = static_cast<std::uint8_t>(length);
    kept.cells.push_back(Cell{{}, {code[0], length > 1 ? code[1] : '\0'}, width, width});
    if (length == 2) kept.cells.push_back(Cell{{}, {}, 0, 0});
    run.to = i + length;
    run.cellsTo = kept.cells.size();
    run.width += width;
    i += length;
  }
  return &kept;
}

// The part of a run of glyphs that fits in the row is drawn as it is: no
// wrap comes before or inside it, so each glyph would have landed just
// there. A glyph's cells are as many as its bytes, so the rest of the run
// starts that many bytes on and goes through take() as any bytes do.
std::size_t ScreenPicture::takeKept(const Kept& text, std::string_view input) {
  for (const Run& run : text.runs) {
    int fits = 0;
    if (run.cellsTo > run.cellsFrom) {
      fits = std::min(run.width, room());
      const Cell* from = text.cells.data() + run.cellsFrom;
      if (fits < run.width && from[fits].rightHalf()) --fits;
      if (fits > 0) {
        // A kept cell's pen is all zero bits: OR-ing in the pen in force is
        // a plain loop over words, which the compiler makes vector code of.
        // The bounds are read once: the stores could otherwise be taken to
        // change them. Unrolled, as the copy is most of what a kept text
        // costs.
        Cell* cell = drawing(cursorRow(), column_, fits);
        const std::uint64_t pen = cellBits(Cell{pen_, {}, 0, 0});
        const auto count = static_cast<std::size_t>(fits);
#pragma GCC unroll 4
        for (std::size_t k = 0; k < count; ++k) {
          std::uint64_t bits = cellBits(from[k]) | pen;
          std::memcpy(static_cast<void*>(cell + k), &bits, sizeof bits);
        }
        advance(fits, from[fits - 1].rightHalf() ? 2 : 1);
      }
    }
    const auto start = run.from + static_cast<std::size_t>(fits);
    if (start == run.to) continue;
    const std::string_view between = input.substr(start, run.to - start);
    // Most often the line break between two of the text's lines.
    if (between == kLineBreak) {
      control('\r');
      control('\n');
      continue;
    }
    std::size_t took = take(between);
    if (took < run.to - start) return start + took;  // only the last run can
  }
  return input.size();
}

void ScreenPicture::advance(int width, int lastWidth) {
  lastGlyph_ = {row_ + scrolled_, column_ + width - lastWidth};
  lastGlyphWidth_ = lastWidth;
  if (column_ + width - 1 >= kColumns) {
    column_ = kColumns;
    pendingWrap_ = true;
  } else {
    column_ += width;
  }
}

ScreenPicture::Cell ScreenPicture::blank() const {
  Cell cell;
  cell.pen.foreground = pen_.foreground;
  cell.pen.background = pen_.background;
  return cell;
}

void ScreenPicture::blankRows(Row** first, Row** last) {
  for (Row** row = first; row != last; ++row) {
    (*row)->drawn = 0;
    (*row)->blank = blank();
  }
}

ScreenPicture::Cell* ScreenPicture::drawing(Row& row, int column, int count) {
  auto from = row.cells.begin() + column - 1;
  if (row.drawn < column - 1) std::fill(row.cells.begin() + row.drawn, from, row.blank);
  row.drawn = std::max(row.drawn, column - 1 + count);
  return &*from;
}

void ScreenPicture::glyph(std::string_view bytes) {
  int width = static_cast<int>(bytes.size());
  bool star = narrowStar_ && bytes == kWhiteStar;
  // What does not fit goes on to the next row, and so does a narrow star
  // that would end the row (see the header).
  if (width > room() || (star && width == room())) {
    insert(bytes.data(), kLineBreak);
    control('\r');
    control('\n');
  }
  // A narrow star leaves its second column as it was.
  bool rightHalf = width == 2 && !star;
  Cell* cells = drawing(cursorRow(), column_, rightHalf ? 2 : 1);
  cells[0] = Cell{pen_,
                  {bytes[0], bytes.size() > 1 ? bytes[1] : '\0'},
                  static_cast<std::uint8_t>(bytes.size()),
                  static_cast<std::uint8_t>(width)};
  if (rightHalf) cells[1] = Cell{pen_, {}, 0, 0};
  advance(width, width);
  if (star) {
    std::string move;
    appendColumn(move, column_);
    insert(bytes.data() + bytes.size(), move);
  }
}

void ScreenPicture::lineFeed() {
  if (row_ < height_) {
    ++row_;
    return;
  }
  Row** bottom = rows_.data() + height_;
  std::rotate(rows_.data(), rows_.data() + 1, bottom);
  blankRows(bottom - 1, bottom);
  ++scrolled_;
}

void ScreenPicture::control(unsigned char byte) {
  switch (byte) {
    case '\r':
      column_ = 1;
      pendingWrap_ = false;
      break;
    case '\n':
      lineFeed();
      pendingWrap_ = false;
      break;
    case '\b':
      pendingWrap_ = false;
      if (column_ > 1) --column_;
      break;
    case '\t':
      pendingWrap_ = false;
      column_ = std::min(kColumns, ((column_ - 1) / kTabWidth + 1) * kTabWidth + 1);
      break;
    default:
      break;
  }
}

void ScreenPicture::sequence(std::string_view parameters, char final, std::string_view whole) {
  auto clamp = [](int value, int high) { return std::clamp(value, 1, high); };
  if (final == kClearScreen.back() && whole == kClearScreen) {
    blankRows(rows_.data(), rows_.data() + height_);
    return;
  }
  switch (final) {
    case kCursorPositionFinal: {
      auto [row, column] = firstTwo(parameters);
      row_ = clamp(row, height_);
      column_ = clamp(column, kColumns);
      pendingWrap_ = false;
      break;
    }
    case kCursorUpFinal:
      row_ = std::max(1, row_ - std::max(1, firstTwo(parameters)[0]));
      pendingWrap_ = false;
      break;
    case kDeleteLinesFinal: {
      // The rows below move up; the cursor goes to column 1, as on the
      // console the screens were designed for, and CR takes it there on a
      // terminal that keeps the column.
      int count = std::min(std::max(1, firstTwo(parameters)[0]), height_ - row_ + 1);
      Row** bottom = rows_.data() + height_;
      std::rotate(rows_.data() + row_ - 1, rows_.data() + row_ - 1 + count, bottom);
      blankRows(bottom - count, bottom);
      column_ = 1;
      pendingWrap_ = false;
      insert(whole.data() + whole.size(), "\r");
      break;
    }
    case kAttributesFinal:
      setAttributes(parameters);
      break;
    default:
      break;
  }
}

void ScreenPicture::setAttributes(std::string_view parameters) {
  forEachParameter(parameters, [&](int code) {
    if (code == 0) {
      pen_ = Pen{};
    } else if (code >= 1 && code <= 9) {
      pen_.flags = static_cast<std::uint16_t>(pen_.flags | (1u << code));
    } else if (code == 22) {
      pen_.flags = static_cast<std::uint16_t>(pen_.flags & ~((1u << 1) | (1u << 2)));
    } else if (code >= 23 && code <= 29) {
      pen_.flags = static_cast<std::uint16_t>(pen_.flags & ~(1u << (code - 20)));
    } else if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97)) {
      pen_.foreground = static_cast<std::uint8_t>(code);
    } else if (code == 39) {
      pen_.foreground = 0;
    } else if ((code >= 40 && code <= 47) || (code >= 100 && code <= 107)) {
      pen_.background = static_cast<std::uint8_t>(code);
    } else if (code == 49) {
      pen_.background = 0;
    }
  });
}

// ESC [ 0 ; flags ; colours m: the pen whole, whatever was in force.
void ScreenPicture::appendAttributes(std::string& out, Pen pen) const {
  out += kControlSequence;
  out += '0';
  for (int flag = 1; flag <= 9; ++flag)
    if (pen.flags & (1u << flag)) out += ';' + std::to_string(flag);
  if (pen.foreground) out += ';' + std::to_string(pen.foreground);
  if (pen.background) out += ';' + std::to_string(pen.background);
  out += kAttributesFinal;
}

void ScreenPicture::appendMove(std::string& out, int row, int column) const {
  char sequence[kLongestSequence];
  out.append(sequence, writeSequence(sequence, {row, column}, kCursorPositionFinal));
}

void ScreenPicture::appendColumn(std::string& out, int column) const {
  char sequence[kLongestSequence];
  out.append(sequence, writeSequence(sequence, {column}, kCursorColumnFinal));
}

void ScreenPicture::appendCell(std::string& out, const Cell& cell) const {
  if (cell.length == 0)
    out += ' ';
  else
    out.append(cell.glyph, cell.length);
}

void ScreenPicture::resize(int rows) {
  flush();
  rows = std::max(rows, 1);
  if (row_ > rows) {
    int gone = row_ - rows;
    std::rotate(rows_.data(), rows_.data() + gone, rows_.data() + height_);
    row_ -= gone;
    scrolled_ += gone;
  }
  // Rows below the screen stay blank in the terminal's own colours, as a
  // taller window shows them.
  for (int row = rows; row < height_; ++row) *rows_[static_cast<std::size_t>(row)] = Row{};
  while (rowStore_.size() < static_cast<std::size_t>(rows))
    rows_.push_back(&rowStore_.emplace_back());
  height_ = rows;
}

void ScreenPicture::redraw() {
  flush();
  std::string out;
  Pen drawing;
  appendAttributes(out, drawing);
  out += kClearScreen;
  out += kCursorHome;
  const Cell cleared;
  for (int row = 1; row <= height_; ++row) {
    int last = kColumns;
    while (last > 0 && at(row, last) == cleared) --last;
    int column = 0;  // where the terminal's cursor stands; 0 before the row
    for (int c = 1; c <= last; ++c) {
      const Cell& cell = at(row, c);
      if (cell.rightHalf()) continue;
      if (c != column) appendMove(out, row, c);
      if (!(cell.pen == drawing)) appendAttributes(out, drawing = cell.pen);
      appendCell(out, cell);
      column = c + cell.advance;
      if (narrowStar_ && cell.length == 2 && std::string_view(cell.glyph, 2) == kWhiteStar)
        appendColumn(out, column);
    }
  }
  // A wrap left pending comes back by drawing the glyph that ends the row
  // last.
  if (pendingWrap_) {
    int start = at(row_, kColumns).rightHalf() ? kColumns - 1 : kColumns;
    const Cell& cell = at(row_, start);
    appendMove(out, row_, start);
    appendAttributes(out, cell.pen);
    appendCell(out, cell);
  } else {
    appendMove(out, row_, column_);
  }
  appendAttributes(out, pen_);
  next_.send(out);
}

}  // namespace retinadiag
