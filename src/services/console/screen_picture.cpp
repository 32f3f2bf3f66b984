#include "services/console/screen_picture.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>

namespace retinadiag {
namespace {

constexpr int kTabWidth = 8;
// The farthest the redraw goes on by writing blanks or line breaks rather
// than by moving the cursor: up to here they are the shorter.
constexpr int kShortestMove = 3;

bool isControl(unsigned char b) {
  return b < 0x20 || b == 0x7F;
}

int sgrNumber(Sgr code) {
  return static_cast<int>(code);
}

// The parameters' length in a sequence: the numbers and the separators.
std::size_t textLength(const SgrList& codes) {
  std::size_t length = codes.count - 1u;
  for (std::size_t k = 0; k < codes.count; ++k) length += sgrNumber(codes.codes[k]) < 10 ? 1 : 2;
  return length;
}

// ESC [, copied as the constant it is: no call to copy two bytes.
char* putControlSequence(char* out) {
  std::memcpy(out, kControlSequence.data(), kControlSequence.size());
  return out + kControlSequence.size();
}

// Eleven characters are enough for any int.
char* putNumber(char* out, int number) {
  return std::to_chars(out, out + 11, number).ptr;
}

}  // namespace

char* ScreenPicture::putSequence(char* out, int number, char final) {
  out = putControlSequence(out);
  out = putNumber(out, number);
  *out++ = final;
  return out;
}

char* ScreenPicture::putSequence(char* out, int first, int second, char final) {
  out = putControlSequence(out);
  out = putNumber(out, first);
  *out++ = kParameterSeparator;
  out = putNumber(out, second);
  *out++ = final;
  return out;
}

char* ScreenPicture::putSequence(char* out, const SgrList& codes) {
  out = putControlSequence(out);
  for (std::size_t k = 0; k < codes.count; ++k) {
    if (k != 0) *out++ = kParameterSeparator;
    out = putNumber(out, sgrNumber(codes.codes[k]));
  }
  *out++ = kAttributesFinal;
  return out;
}

ScreenPicture::ScreenPicture(ScreenWriter& writer, TerminalEncoding encoding, int rows)
    : writer_(writer), starMoves_(encoding == TerminalEncoding::Utf8) {
  resize(rows);
}

void ScreenPicture::drawText(std::string_view shiftJis, TextSource source) {
  Kept* kept = source == TextSource::Constant ? kept_.find(shiftJis) : nullptr;
  if (kept != nullptr && drawsAsKept(*kept)) {
    drawKept(*kept);
    return;
  }
  text_ = shiftJis;
  const Start start{row_, column_, pendingWrap_, scrolled_, writer_.position()};
  textSent_ = 0;
  lastGlyph_ = {};
  recording_ = kept != nullptr;
  recorded_.clear();
  drawEach(0, shiftJis.size());
  sendText(shiftJis.size());
  recording_ = false;
  if (kept != nullptr) keep(*kept, start);
  text_ = {};
}

void ScreenPicture::lineBreak() {
  writer_.writeAsIs(kLineBreak);
  control('\r');
  control('\n');
}

void ScreenPicture::moveTo(int row, int column) {
  sendSequence(row, column, kCursorPositionFinal);
  row_ = std::clamp(row, 1, height_);
  column_ = std::clamp(column, 1, kColumns);
  pendingWrap_ = false;
}

void ScreenPicture::cursorUp(int rows) {
  sendSequence(rows, kCursorUpFinal);
  row_ = std::max(1, row_ - std::max(1, rows));
  pendingWrap_ = false;
}

void ScreenPicture::deleteLines(int rows) {
  sendSequence(rows, kDeleteLinesFinal);
  writer_.writeAsIs('\r');
  int count = std::min(std::max(1, rows), height_ - row_ + 1);
  Row** bottom = rows_.data() + height_;
  std::rotate(rows_.data() + row_ - 1, rows_.data() + row_ - 1 + count, bottom);
  blankRows(bottom - count, bottom);
  column_ = 1;
  pendingWrap_ = false;
}

void ScreenPicture::setAttributes(const SgrList& codes) {
  if (codes.count == 0) return;
  sendSequence(codes);
  for (std::size_t k = 0; k < codes.count; ++k) {
    const Sgr code = codes.codes[k];
    const int number = sgrNumber(code);
    switch (code) {
      case Sgr::AllOff:
        pen_ = Pen{};
        break;
      case Sgr::Blink:
        pen_.bits |= Pen::kBlink;
        break;
      case Sgr::Reverse:
        pen_.bits |= Pen::kReverse;
        break;
      case Sgr::DefaultForeground:
        pen_.setForeground(0);
        break;
      case Sgr::DefaultBackground:
        pen_.setBackground(0);
        break;
      default:
        if (number >= kFirstForeground && number <= kLastForeground)
          pen_.setForeground(number);
        else if (number >= kFirstBackground && number <= kLastBackground)
          pen_.setBackground(number);
        break;
    }
  }
}

void ScreenPicture::clear() {
  writer_.writeAsIs(kClearScreen);
  writer_.writeAsIs(kCursorHome);
  blankRows(rows_.data(), rows_.data() + height_);
  row_ = 1;
  column_ = 1;
  pendingWrap_ = false;
}

void ScreenPicture::flush() {
  writer_.flush();
}

void ScreenPicture::reset() {
  writer_.drop();
  pen_ = Pen{};
  blankRows(rows_.data(), rows_.data() + rows_.size());
  row_ = 1;
  column_ = 1;
  pendingWrap_ = false;
  scrolled_ = 0;
}

void ScreenPicture::keep(Kept& kept, const Start& start) {
  kept.made = false;
  const std::optional<std::string_view> sent = writer_.heldSince(start.sent);
  // Only what lies on the screen as the text left it can be done again.
  if (!sent || scrolled_ != start.scrolled) return;
  // Each row's pieces, left to right: none draws over another.
  std::vector<int> drawnTo(static_cast<std::size_t>(row_ - start.row + 1), 0);
  for (Piece& piece : recorded_) {
    piece.rowsDown -= start.row;
    int& to = drawnTo[static_cast<std::size_t>(piece.rowsDown)];
    if (piece.column <= to) return;
    to = piece.column + piece.count - 1;
  }
  kept.sent.assign(*sent);
  kept.pieces = recorded_;
  kept.cells.clear();
  for (const Piece& piece : recorded_) {
    const Row& row = *rows_[static_cast<std::size_t>(start.row - 1 + piece.rowsDown)];
    const Cell* cells = row.cells.data() + piece.column - 1;
    kept.cells.insert(kept.cells.end(), cells, cells + piece.count);
  }
  kept.column = start.column;
  kept.pendingWrap = start.pendingWrap;
  kept.pen = pen_;
  kept.rowsDown = row_ - start.row;
  kept.endColumn = column_;
  kept.endPendingWrap = pendingWrap_;
  kept.last = lastGlyph_;
  if (kept.last.width != 0) kept.last.cell.row -= start.row + start.scrolled;
  kept.made = true;
}

void ScreenPicture::drawKept(const Kept& kept) {
  writer_.writeAsIs(kept.sent);
  const Cell* cells = kept.cells.data();
  for (const Piece& piece : kept.pieces) {
    Row& row = *rows_[static_cast<std::size_t>(row_ - 1 + piece.rowsDown)];
    std::copy_n(cells, piece.count, drawing(row, piece.column, piece.count));
    cells += piece.count;
  }
  lastGlyph_ = kept.last;
  if (lastGlyph_.width != 0) lastGlyph_.cell.row += row_ + scrolled_;
  row_ += kept.rowsDown;
  column_ = kept.endColumn;
  pendingWrap_ = kept.endPendingWrap;
}

void ScreenPicture::drawEach(std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to;) {
    i = drawRow(i, to);
    if (i == to) break;
    auto b = static_cast<unsigned char>(text_[i]);
    if (isControl(b)) {
      control(b);
      ++i;
      continue;
    }
    const std::size_t length = glyphLength(text_.substr(0, to), i);
    drawGlyph(i, length);
    i += length;
  }
}

void ScreenPicture::drawAscii(std::string_view bytes) {
  const int width = static_cast<int>(bytes.size());
  Cell* cell = drawing(cursorRow(), column_, width);
  const std::uint32_t bits = cellBits(1, Shape::Single, pen_);
  // Each byte goes to its cell and to the writer in the same step: a text
  // this short costs more to hand over by a call than to copy.
  char* out = writer_.roomFor(bytes.size());
  for (const char b : bytes) {
    (cell++)->bits = bits | static_cast<unsigned char>(b);
    *out++ = b;
  }
  writer_.wrote(out);
  advance(width, 1);
}

// The glyphs from `from` on that land in the cursor's row as they come (no
// wrap before or among them, no star, whole two-byte codes) are drawn in one
// go, as drawGlyph() would draw each: first counted, then stored, a cell a
// word. Returns where they end.
std::size_t ScreenPicture::drawRow(std::size_t from, std::size_t to) {
  const int room = this->room();
  const auto* const bytes = reinterpret_cast<const unsigned char*>(text_.data());
  std::size_t end = from;
  int width = 0;
  while (end < to && width < room) {
    const unsigned char b = bytes[end];
    if (isControl(b)) break;
    if (isLeadByte(b)) {
      if (end + 1 == to || room - width < 2) break;
      const unsigned char trail = bytes[end + 1];
      if (!isTrailByte(trail) || isStar(text_, end)) break;
      width += 2;
      end += 2;
    } else {
      ++width;
      ++end;
    }
  }
  if (width == 0) return from;
  Cell* cell = drawing(cursorRow(), column_, width);
  const std::uint32_t oneBits = cellBits(1, Shape::Single, pen_);
  const std::uint32_t wideBits = cellBits(2, Shape::Wide, pen_);
  const std::uint32_t halfBits = cellBits(0, Shape::RightHalf, pen_);
  int lastWidth = 1;
  for (std::size_t i = from; i < end;) {
    if (isLeadByte(bytes[i])) {
      (cell++)->bits = wideBits | bytes[i] | std::uint32_t{bytes[i + 1]} << 8;
      (cell++)->bits = halfBits;
      i += 2;
      lastWidth = 2;
    } else {
      (cell++)->bits = oneBits | bytes[i];
      ++i;
      lastWidth = 1;
    }
  }
  advance(width, lastWidth);
  return end;
}

void ScreenPicture::drawGlyph(std::size_t at, std::size_t length) {
  const int width = static_cast<int>(length);
  const bool star = length == 2 && isStar(text_, at);
  // What does not fit goes on to the next row, and so does a star that
  // would end the row (see the header).
  if (width > room() || (star && width == room())) {
    sendText(at);
    writer_.writeAsIs(kLineBreak);
    control('\r');
    control('\n');
  }
  Cell* cells = drawing(cursorRow(), column_, width);
  const auto* const bytes = reinterpret_cast<const unsigned char*>(text_.data() + at);
  const Shape shape = width == 1 ? Shape::Single : star ? Shape::WideMoved : Shape::Wide;
  cells[0].bits = cellBits(width, shape, pen_) | bytes[0];
  if (width == 2) {
    cells[0].bits |= std::uint32_t{bytes[1]} << 8;
    cells[1].bits = cellBits(0, Shape::RightHalf, pen_);
  }
  advance(width, width);
  if (star) {
    sendText(at + length);
    sendSequence(column_, kCursorColumnFinal);
  }
}

void ScreenPicture::sendText(std::size_t at) {
  const std::string_view piece = text_.substr(textSent_, at - textSent_);
  textSent_ = at;
  if (piece.empty()) return;
  writer_.write(piece);
}

void ScreenPicture::advance(int width, int lastWidth) {
  lastGlyph_ = {{row_ + scrolled_, column_ + width - lastWidth}, lastWidth};
  if (column_ + width - 1 >= kColumns) {
    column_ = kColumns;
    pendingWrap_ = true;
  } else {
    column_ += width;
  }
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

void ScreenPicture::blankRows(Row** first, Row** last) {
  const Cell blank = blankCell();
  for (Row** row = first; row != last; ++row) {
    (*row)->drawn = 0;
    (*row)->blank = blank;
  }
}

ScreenPicture::Cell* ScreenPicture::drawing(Row& row, int column, int count) {
  const auto first = static_cast<std::size_t>(column - 1);
  const auto after = first + static_cast<std::size_t>(count);
  auto halfBlanked = [](Cell cell) {
    return Cell{cellBits(0, Shape::Single, cell.pen().backgroundOnly())};
  };
  if (row.drawn < column - 1) {
    // Filled from a copy: from the row's own, each store would read it again.
    const Cell blank = row.blank;
    std::fill(row.cells.begin() + row.drawn, row.cells.begin() + column - 1, blank);
  } else {
    if (first > 0 && column <= row.drawn && row.cells[first].shape() == Shape::RightHalf)
      row.cells[first - 1] = halfBlanked(row.cells[first - 1]);
    if (after < static_cast<std::size_t>(row.drawn) && row.cells[after].shape() == Shape::RightHalf)
      row.cells[after] = halfBlanked(row.cells[after]);
  }
  row.drawn = std::max(row.drawn, static_cast<int>(after));
  if (recording_) [[unlikely]]
    record(column, count);
  return &row.cells[first];
}

void ScreenPicture::record(int column, int count) {
  recorded_.push_back({row_, column, count});  // made relative once kept
}

SgrList ScreenPicture::codesOf(Pen pen) {
  SgrList codes{Sgr::AllOff};
  if (pen.flags() & Pen::kBlink) codes.add(Sgr::Blink);
  if (pen.flags() & Pen::kReverse) codes.add(Sgr::Reverse);
  if (pen.foreground() != 0) codes.add(static_cast<Sgr>(pen.foreground()));
  if (pen.background() != 0) codes.add(static_cast<Sgr>(pen.background()));
  return codes;
}

SgrList ScreenPicture::penChange(Pen from, Pen to) {
  SgrList whole = codesOf(to);
  // Adding to what is in force is shorter where nothing has to be turned off.
  if ((from.flags() & ~to.flags()) == 0) {
    SgrList added;
    const int turnedOn = to.flags() & ~from.flags();
    if (turnedOn & Pen::kBlink) added.add(Sgr::Blink);
    if (turnedOn & Pen::kReverse) added.add(Sgr::Reverse);
    if (to.foreground() != from.foreground())
      added.add(to.foreground() != 0 ? static_cast<Sgr>(to.foreground()) : Sgr::DefaultForeground);
    if (to.background() != from.background())
      added.add(to.background() != 0 ? static_cast<Sgr>(to.background()) : Sgr::DefaultBackground);
    if (added.count != 0 && textLength(added) < textLength(whole)) return added;
  }
  return whole;
}

void ScreenPicture::resize(int rows) {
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
  // The screen is cleared in the background most rows were cleared with;
  // a cell that shows that background and nothing else is left undrawn.
  std::array<int, kLastBackground + 1> rowsByBackground{};
  for (int row = 0; row < height_; ++row)
    ++rowsByBackground[static_cast<std::size_t>(
        rows_[static_cast<std::size_t>(row)]->blank.pen().background())];
  Pen cleared;
  cleared.setBackground(
      static_cast<int>(std::max_element(rowsByBackground.begin(), rowsByBackground.end()) -
                       rowsByBackground.begin()));
  // Only a blank, a space or nothing, not in reverse video.
  auto showsBackgroundOnly = [](Cell cell) {
    return (cell.length() == 0 || (cell.length() == 1 && cell.glyphByte(0) == ' ')) &&
           !(cell.pen().flags() & Pen::kReverse);
  };
  // Room for the most a cell can take (a move, an attribute change, its
  // glyph and the move after a star) and for what comes before and after
  // the cells: what is sent is stored straight into it.
  const std::size_t most =
      static_cast<std::size_t>(height_) * kColumns * (3 * kSequenceRoom + 2) + 6 * kSequenceRoom;
  if (redrawnSize_ < most) {
    redrawn_.reset(new char[most]);
    redrawnSize_ = most;
  }
  char* out = redrawn_.get();
  auto put = [&out](std::string_view bytes) {
    std::memcpy(out, bytes.data(), bytes.size());
    out += bytes.size();
  };
  // The attributes the terminal has are not known (a stop sends the reset).
  out = putSequence(out, codesOf(cleared));
  put(kClearScreen);
  put(kCursorHome);
  Pen drawing = cleared;
  int atRow = 1, atColumn = 1;  // the terminal's cursor; column 81 after one in column 80
  auto goTo = [&](int row, int column) {
    const bool blanksBetween = drawing.sameBackground(cleared) &&
                               !(drawing.flags() & Pen::kReverse) && atColumn <= kColumns;
    if (row == atRow && column > atColumn && column - atColumn <= kShortestMove && blanksBetween)
      for (int k = atColumn; k < column; ++k) *out++ = ' ';
    else if (column == 1 && row > atRow && row - atRow <= kShortestMove)
      for (int k = atRow; k < row; ++k) put(kLineBreak);
    else if (row == atRow && atColumn <= kColumns)
      out = putSequence(out, column, kCursorColumnFinal);
    else
      out = putSequence(out, row, column, kCursorPositionFinal);
    atRow = row;
    atColumn = column;
  };
  // A glyph's bytes, or a space for a cell that shows nothing.
  auto putGlyph = [&out](Cell cell) {
    *out++ = cell.length() == 0 ? ' ' : cell.glyphByte(0);
    if (cell.length() == 2) *out++ = cell.glyphByte(1);
  };
  for (int row = 1; row <= height_; ++row) {
    const Row& shown = *rows_[static_cast<std::size_t>(row - 1)];
    // Past what was drawn the row shows its blank: nothing to draw there
    // when it is the cleared one.
    const int last = shown.blank.pen().sameBackground(cleared) ? shown.drawn : kColumns;
    for (int column = 1; column <= last; ++column) {
      const Cell cell = shownAt(shown, column);
      if (cell.shape() == Shape::RightHalf) continue;
      const bool backgroundOnly = showsBackgroundOnly(cell);
      if (backgroundOnly && cell.pen().sameBackground(cleared)) continue;
      if (row != atRow || column != atColumn) goTo(row, column);
      const Pen wanted = backgroundOnly ? drawing.withBackgroundOf(cell.pen()) : cell.pen();
      if (!(wanted == drawing)) out = putSequence(out, penChange(drawing, wanted));
      drawing = wanted;
      if (backgroundOnly)
        *out++ = ' ';
      else
        putGlyph(cell);
      atColumn = column + (cell.shape() == Shape::Single ? 1 : 2);
      if (cell.shape() == Shape::WideMoved) out = putSequence(out, atColumn, kCursorColumnFinal);
    }
  }
  // A wrap left pending comes back by drawing the glyph that ends the row
  // again.
  if (pendingWrap_) {
    int start = at(row_, kColumns).shape() == Shape::RightHalf ? kColumns - 1 : kColumns;
    const Cell cell = at(row_, start);
    out = putSequence(out, row_, start, kCursorPositionFinal);
    if (!(cell.pen() == drawing)) out = putSequence(out, penChange(drawing, cell.pen()));
    drawing = cell.pen();
    putGlyph(cell);
  } else if (row_ != atRow || column_ != atColumn) {
    goTo(row_, column_);
  }
  if (!(pen_ == drawing)) out = putSequence(out, penChange(drawing, pen_));
  writer_.write({redrawn_.get(), static_cast<std::size_t>(out - redrawn_.get())});
  flush();
}

}  // namespace retinadiag
