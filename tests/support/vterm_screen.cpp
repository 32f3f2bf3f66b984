/*
 * Keeps a libvterm terminal behind VtermScreen and translates between its zero-based cells and the
 * one-based rows and columns that callers use. Output enters through feed(), which passes whole,
 * checked characters to libvterm and holds back a cut one. libvterm then calls back into Impl for
 * bells, terminal properties and replies, while cells and the cursor are read from it on demand.
 * Text reads such as rowText(), find() and dump() all rest on cell(), and so does
 * firstDifference(), which compares two screens through short descriptions of their cells.
 */
#include "support/vterm_screen.hpp"

#include <vterm.h>

#include <cstdio>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "support/hex_bytes.hpp"

namespace rdtest {

// ---------------------------------------------------------------- UTF-8 ----

namespace {

// A scan ends in one of three ways: invalid is set, complete equals the input size, or complete is
// smaller because the last character is cut. With invalid set, complete is where the broken
// character starts, so the two can differ.
struct Utf8Scan {
  std::optional<std::size_t> invalid;  // offset of the first bad byte
  std::size_t complete = 0;            // length of the prefix of whole characters
};

// Strict UTF-8 (RFC 3629): the ranges of the second byte exclude overlong
// forms, surrogates and values above U+10FFFF.
Utf8Scan scanUtf8(std::string_view s) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char b = byte(i);
    std::size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // second byte must lie in lo..hi
    if (b < 0x80) {
      len = 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      // For example, E0 9F would start an overlong form of a value below U+0800, and ED A0 would
      // start the surrogate U+D800.
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      return {i, i};
    }
    for (std::size_t k = 1; k < len; ++k) {
      // The bytes present are checked before the end is noticed, so E0 80 is rejected at once,
      // while E0 A0 counts as cut and may still be completed.
      if (i + k == s.size()) return {std::nullopt, i};  // cut by the end
      const unsigned char c = byte(i + k);
      const bool ok = k == 1 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
      if (!ok) return {i + k, i};
    }
    i += len;
  }
  return {std::nullopt, i};
}

// Each continuation byte carries six bits, the highest first: U+2606 becomes E2 98 86. The code
// point is not checked here.
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

int colourIndex(const VTermColor& c, bool background) {
  // The default flag is tested first because libvterm keeps it apart from the colour's type: a
  // default colour also has an RGB or indexed type and would otherwise be reported as that.
  if (background ? VTERM_COLOR_IS_DEFAULT_BG(&c) : VTERM_COLOR_IS_DEFAULT_FG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return -2;
}

}  // namespace

std::optional<std::size_t> invalidUtf8Offset(std::string_view bytes) {
  const Utf8Scan scan = scanUtf8(bytes);
  if (scan.invalid) return scan.invalid;
  // Here the input is final, so a cut character counts as invalid and is reported at its first
  // byte: for 61 E2 98 the result is 1.
  if (scan.complete != bytes.size()) return scan.complete;
  return std::nullopt;
}

std::ostream& operator<<(std::ostream& os, const ScreenPos& pos) {
  return os << "(row " << pos.row << ", col " << pos.col << ")";
}

// --------------------------------------------------------------- screen ----

struct VtermScreen::Impl {
  // Owned, but Impl has no destructor to free it: VtermScreen must call vterm_free before it lets
  // go of an Impl.
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  int rows = 0;
  int cols = 0;
  std::string pending;  // start of a character cut by the end of a chunk
  std::size_t fed = 0;  // bytes accepted so far, for error offsets
  int bells = 0;
  bool cursorVisible = true;
  bool altScreen = false;
  std::string replies;

  static int onBell(void* user) {
    ++static_cast<Impl*>(user)->bells;
    return 1;
  }
  static int onTermProp(VTermProp prop, VTermValue* val, void* user) {
    Impl* self = static_cast<Impl*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible = val->boolean;
    if (prop == VTERM_PROP_ALTSCREEN) self->altScreen = val->boolean;
    return 1;
  }
  static void onOutput(const char* s, size_t len, void* user) {
    static_cast<Impl*>(user)->replies.append(s, len);
  }

  // Takes one-based positions and checks them against rows and cols, which therefore have to match
  // libvterm's own size.
  VTermScreenCell rawCell(int row, int col) const {
    if (row < 1 || row > rows || col < 1 || col > cols) {
      throw std::out_of_range("cell (row " + std::to_string(row) + ", col " + std::to_string(col) +
                              ") is outside the " + std::to_string(cols) + "x" +
                              std::to_string(rows) + " screen");
    }
    VTermScreenCell c{};
    vterm_screen_get_cell(screen, VTermPos{row - 1, col - 1}, &c);
    return c;
  }
};

VtermScreen::VtermScreen(int rows, int cols) : impl_(std::make_unique<Impl>()) {
  if (rows < 1 || cols < 1) throw std::invalid_argument("VtermScreen needs at least 1x1");
  impl_->rows = rows;
  impl_->cols = cols;
  impl_->vt = vterm_new(rows, cols);
  // Without this, UTF-8 shows as pairs of Latin-1 glyphs.
  vterm_set_utf8(impl_->vt, 1);
  // libvterm keeps this raw Impl pointer. It survives a move of the VtermScreen because the Impl
  // is on the heap and only its owner changes.
  vterm_output_set_callback(impl_->vt, &Impl::onOutput, impl_.get());
  impl_->screen = vterm_obtain_screen(impl_->vt);
  // The screen keeps a pointer to this table, so it must outlive every screen.
  static const VTermScreenCallbacks callbacks = {
      .damage = nullptr,
      .moverect = nullptr,
      .movecursor = nullptr,
      .settermprop = &Impl::onTermProp,
      .bell = &Impl::onBell,
      .resize = nullptr,
      .sb_pushline = nullptr,
      .sb_popline = nullptr,
  };
  vterm_screen_set_callbacks(impl_->screen, &callbacks, impl_.get());
  // libvterm's screen layer ignores switches to the alternate screen unless this is enabled.
  vterm_screen_enable_altscreen(impl_->screen, 1);
  vterm_screen_reset(impl_->screen, 1);
}

VtermScreen::~VtermScreen() {
  if (impl_) vterm_free(impl_->vt);
}

VtermScreen::VtermScreen(VtermScreen&&) noexcept = default;

// The old terminal is freed by hand before its Impl is replaced. The source is left with a null
// impl_, so it may only be destroyed or assigned to.
VtermScreen& VtermScreen::operator=(VtermScreen&& other) noexcept {
  if (this != &other) {
    if (impl_) vterm_free(impl_->vt);
    impl_ = std::move(other.impl_);
  }
  return *this;
}

void VtermScreen::feed(std::string_view utf8) {
  // The kept bytes go in front, so a character split over two or more chunks is scanned again from
  // its first byte.
  std::string bytes = impl_->pending + std::string(utf8);
  const Utf8Scan scan = scanUtf8(bytes);
  if (scan.invalid) {
    const std::size_t at = *scan.invalid;
    // Shows up to 8 bytes before the bad one: at 20 the excerpt starts at 12 and the bad byte is
    // its 9th; at 3 it starts at 0 and the bad byte is its 4th.
    const std::size_t from = at >= 8 ? at - 8 : 0;
    throw std::invalid_argument(
        "terminal output is not valid UTF-8 at byte offset " + std::to_string(impl_->fed + at) +
        " (bytes around it: " + hexBytes(std::string_view(bytes).substr(from, 16)) +
        ", the bad one is byte " + std::to_string(at - from + 1) + " of these)");
  }
  impl_->pending = bytes.substr(scan.complete);
  // Pending bytes are not counted yet, since they open the next scan. After 61 62 C3, fed is 2; if
  // 78 follows, it is bad at index 1 and reported at offset 3. A throw above leaves pending, fed
  // and the terminal unchanged.
  impl_->fed += scan.complete;
  vterm_input_write(impl_->vt, bytes.data(), scan.complete);
}

std::size_t VtermScreen::pendingBytes() const {
  return impl_->pending.size();
}

int VtermScreen::rows() const {
  return impl_->rows;
}
int VtermScreen::cols() const {
  return impl_->cols;
}
void VtermScreen::resize(int rows, int cols) {
  if (rows < 1 || cols < 1) throw std::invalid_argument("VtermScreen needs at least 1x1");
  // Both copies of the size change together, as rawCell() checks against Impl's and libvterm holds
  // the cells.
  vterm_set_size(impl_->vt, rows, cols);
  impl_->rows = rows;
  impl_->cols = cols;
}

CellInfo VtermScreen::cell(int row, int col) const {
  const VTermScreenCell c = impl_->rawCell(row, col);
  CellInfo info;
  // libvterm marks the right half of a wide glyph with -1 in chars[0]. Its text stays empty, so
  // joining cells yields the glyph once.
  if (c.chars[0] == static_cast<uint32_t>(-1)) {
    info.width = 0;
  } else if (c.chars[0] == 0) {
    info.text.assign(1, ' ');
    info.width = c.width;
  } else {
    // chars[] ends at the first 0; what follows it is not cleared.
    for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && c.chars[k] != 0; ++k) {
      appendUtf8(info.text, c.chars[k]);
    }
    info.width = c.width;
  }
  info.bold = c.attrs.bold;
  info.blink = c.attrs.blink;
  info.reverse = c.attrs.reverse;
  info.fg = colourIndex(c.fg, false);
  info.bg = colourIndex(c.bg, true);
  return info;
}

// A range running past the last column throws std::out_of_range from cell(); a count of zero or
// less gives an empty string.
std::string VtermScreen::textAt(int row, int col, int n_columns) const {
  std::string out;
  for (int c = col; c < col + n_columns; ++c) out += cell(row, c).text;
  return out;
}

std::string VtermScreen::rowText(int row, Blanks blanks) const {
  std::string out = textAt(row, 1, impl_->cols);
  // On a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole string is
  // erased.
  if (blanks == Blanks::Trim) out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

std::optional<ScreenPos> VtermScreen::find(std::string_view text) const {
  for (int row = 1; row <= impl_->rows; ++row) {
    // Map byte offsets of the row text back to columns.
    std::string line;
    std::vector<int> column_of_byte;
    for (int col = 1; col <= impl_->cols; ++col) {
      const std::string t = cell(row, col).text;
      line += t;
      // One entry per byte: a three-byte wide glyph in column 1 adds 1, 1, 1, its right half adds
      // nothing, and an x after it is byte 3, mapped to column 3. An empty search text matches at
      // row 1, column 1.
      column_of_byte.insert(column_of_byte.end(), t.size(), col);
    }
    const std::size_t at = line.find(text);
    if (at != std::string::npos && at < column_of_byte.size()) {
      return ScreenPos{row, column_of_byte[at]};
    }
  }
  return std::nullopt;
}

ScreenPos VtermScreen::cursor() const {
  VTermPos pos;
  // The cursor is read from libvterm's state layer, which counts from 0.
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &pos);
  return ScreenPos{pos.row + 1, pos.col + 1};
}

int VtermScreen::bells() const {
  return impl_->bells;
}

bool VtermScreen::cursorVisible() const {
  return impl_->cursorVisible;
}

bool VtermScreen::altScreen() const {
  return impl_->altScreen;
}

const std::string& VtermScreen::replies() const {
  return impl_->replies;
}

std::string VtermScreen::dump() const {
  const ScreenPos cur = cursor();
  std::string out = "screen " + std::to_string(impl_->cols) + "x" + std::to_string(impl_->rows) +
                    ", cursor row " + std::to_string(cur.row) + " col " + std::to_string(cur.col) +
                    (impl_->cursorVisible ? "" : " (hidden)") +
                    (impl_->altScreen ? ", alternate screen" : "") + ", bells " +
                    std::to_string(impl_->bells) + "\n";
  for (int row = 1; row <= impl_->rows; ++row) {
    char label[16];
    std::snprintf(label, sizeof label, "%2d|", row);
    out += label + rowText(row) + "\n";
  }
  if (!impl_->pending.empty()) out += "(cut character pending: " + hexBytes(impl_->pending) + ")\n";
  return out;
}

namespace {

// What a cell shows: of one with nothing or a blank in it, not in reverse
// video, only the background (a terminal keeps nothing else of an erased
// cell, and a blank shows no foreground, blinking or not).
std::string shownAt(const VtermScreen& s, int row, int col) {
  const CellInfo c = s.cell(row, col);
  // Tested before the blank case, because a right half also has empty text and would pass for an
  // erased cell.
  if (c.width == 0) return "the right half of a glyph";
  // A blank in reverse video goes on to the full description, since its foreground colour then
  // fills the cell.
  if ((c.text.empty() || c.text == " ") && !c.reverse) return "nothing, bg " + std::to_string(c.bg);
  return "'" + c.text + "' width " + std::to_string(c.width) + (c.bold ? " bold" : "") +
         (c.blink ? " blink" : "") + (c.reverse ? " reverse" : "") + " fg " + std::to_string(c.fg) +
         " bg " + std::to_string(c.bg);
}

}  // namespace

// The loops take their bounds from a, so b must be at least as large or its cell() throws. The
// cursor is compared only once all these cells agree.
std::optional<std::string> firstDifference(const VtermScreen& a, const VtermScreen& b) {
  for (int row = 1; row <= a.rows(); ++row)
    for (int col = 1; col <= a.cols(); ++col) {
      const std::string one = shownAt(a, row, col), other = shownAt(b, row, col);
      if (one != other)
        return "row " + std::to_string(row) + " column " + std::to_string(col) + ": " + one +
               " against " + other;
    }
  if (!(a.cursor() == b.cursor())) return "the cursor";
  return std::nullopt;
}

}  // namespace rdtest
