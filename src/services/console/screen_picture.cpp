#include "services/console/screen_picture.hpp"

#include <algorithm>
#include <charconv>

#include "services/console/console_sequences.hpp"

namespace retinadiag {
namespace {

constexpr std::string_view kWhiteStar = "\x81\x99";  // ☆
constexpr int kTabWidth = 8;

bool isParameterByte(char b) {
  return b >= 0x30 && b <= 0x3F;
}
bool isIntermediateByte(char b) {
  return b >= 0x20 && b <= 0x2F;
}
bool isFinalByte(char b) {
  return b >= 0x40 && b <= 0x7E;
}

// The numbers of "a;b;...", with 0 for an empty one.
template <class Each>
void forEachParameter(std::string_view parameters, Each each) {
  for (;;) {
    auto semicolon = parameters.find(';');
    std::string_view number = parameters.substr(0, semicolon);
    int value = 0;
    std::from_chars(number.data(), number.data() + number.size(), value);
    each(value);
    if (semicolon == std::string_view::npos) return;
    parameters.remove_prefix(semicolon + 1);
  }
}

int parameter(std::string_view parameters, int index) {
  int value = 0, i = 0;
  forEachParameter(parameters, [&](int number) {
    if (i++ == index) value = number;
  });
  return value;
}

}  // namespace

void ScreenPicture::send(std::string_view bytes) {
  std::string_view input = bytes;
  if (!carry_.empty()) {
    joined_.assign(carry_).append(bytes);
    carry_.clear();
    input = joined_;
  }
  std::size_t i = 0;
  while (i < input.size()) {
    auto b = static_cast<unsigned char>(input[i]);
    if (b == 0x1B) {
      if (i + 1 >= input.size()) break;  // keep ESC for the next send
      if (input[i + 1] != '[') {
        i += 2;
        continue;
      }
      std::size_t j = i + 2;
      while (j < input.size() && isParameterByte(input[j])) ++j;
      std::size_t parametersEnd = j;
      while (j < input.size() && isIntermediateByte(input[j])) ++j;
      if (j >= input.size()) break;  // incomplete: keep it for the next send
      if (isFinalByte(input[j])) {
        sequence(input.substr(i + 2, parametersEnd - i - 2), input[j], input.substr(i, j + 1 - i));
        ++j;
      }
      i = j;
    } else if (b < 0x20 || b == 0x7F) {
      control(b);
      ++i;
    } else if (isLeadByte(b)) {
      if (i + 1 >= input.size()) break;  // keep the lead byte for its trail byte
      bool pair = isTrailByte(static_cast<unsigned char>(input[i + 1]));
      glyph(input.substr(i, pair ? 2 : 1));
      i += pair ? 2 : 1;
    } else {
      glyph(input.substr(i, 1));
      ++i;
    }
  }
  if (i < input.size()) carry_.assign(input.substr(i));
  next_.send(bytes);
}

ScreenPicture::Cell ScreenPicture::blank() const {
  Cell cell;
  cell.pen.foreground = pen_.foreground;
  cell.pen.background = pen_.background;
  return cell;
}

// One blank row made, then copied: filling every cell on its own costs
// many times more, at every clear of the screen.
void ScreenPicture::blankRows(Row* first, Row* last) {
  if (first == last) return;
  first->fill(blank());
  std::fill(first + 1, last, *first);
}

void ScreenPicture::glyph(std::string_view bytes) {
  int width = static_cast<int>(bytes.size());
  bool star = narrowStar_ && bytes == kWhiteStar;
  if (pendingWrap_ || column_ + width - 1 > kColumns || (star && column_ + width - 1 == kColumns)) {
    control('\r');
    control('\n');
  }
  int end = column_ + width - 1;
  at(row_, column_) = Cell{pen_,
                           {bytes[0], bytes.size() > 1 ? bytes[1] : '\0'},
                           static_cast<std::uint8_t>(bytes.size()),
                           0,
                           static_cast<std::uint8_t>(width & 3)};
  // A narrow star leaves its second column as it was.
  if (width == 2 && !star) at(row_, column_ + 1) = Cell{pen_, {}, 0, 1, 1};
  lastGlyph_ = {row_ + scrolled_, column_};
  lastGlyphWidth_ = width;
  if (end >= kColumns) {
    column_ = kColumns;
    pendingWrap_ = true;
  } else {
    column_ += width;
  }
}

void ScreenPicture::lineFeed() {
  if (row_ < height_) {
    ++row_;
    return;
  }
  Row* bottom = rows_.begin() + height_;
  std::move(rows_.begin() + 1, bottom, rows_.begin());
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
  if (whole == kClearScreen) {
    blankRows(rows_.begin(), rows_.end());
    return;
  }
  switch (final) {
    case kCursorPositionFinal:
      row_ = clamp(parameter(parameters, 0), height_);
      column_ = clamp(parameter(parameters, 1), kColumns);
      pendingWrap_ = false;
      break;
    case kCursorUpFinal:
      row_ = std::max(1, row_ - std::max(1, parameter(parameters, 0)));
      pendingWrap_ = false;
      break;
    case kDeleteLinesFinal: {
      // The rows below move up; the cursor goes to column 1, as on the
      // console the screens were designed for.
      int count = std::min(std::max(1, parameter(parameters, 0)), height_ - row_ + 1);
      Row* bottom = rows_.begin() + height_;
      std::move(rows_.begin() + row_ - 1 + count, bottom, rows_.begin() + row_ - 1);
      blankRows(bottom - count, bottom);
      column_ = 1;
      pendingWrap_ = false;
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
  out += kControlSequence;
  out += std::to_string(row) + ';' + std::to_string(column);
  out += kCursorPositionFinal;
}

void ScreenPicture::appendCell(std::string& out, const Cell& cell) const {
  if (cell.length == 0)
    out += ' ';
  else
    out.append(cell.glyph, cell.length);
}

void ScreenPicture::redraw() {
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
      if (cell.rightHalf) continue;
      if (c != column) appendMove(out, row, c);
      if (!(cell.pen == drawing)) appendAttributes(out, drawing = cell.pen);
      appendCell(out, cell);
      column = c + cell.advance;
    }
  }
  // A wrap left pending comes back by drawing the glyph that ends the row
  // last.
  if (pendingWrap_) {
    int start = at(row_, kColumns).rightHalf ? kColumns - 1 : kColumns;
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
