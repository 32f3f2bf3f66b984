// ScreenPicture: the screen as the console has drawn it, kept from the very
// bytes the console sends, so that it can be drawn again as it stands:
// Ctrl-L, a stop and continue, a window that changed size. It is 80 columns
// wide and as tall as the terminal (25 rows, the designed console's, when
// the output has no size), so that it scrolls where the terminal does.
//
// It is the one place that reads the console's byte stream (its sequences
// are named in console_sequences.hpp): it follows the cursor and shapes
// what goes on to the terminal's writer, which converts encodings only.
// Short sends are held and taken in together, at the next longer text or at
// flush(), which comes before each wait for a key and at the end: each
// operation then costs little more than its bytes.
//
// Each cell holds its glyph (Shift-JIS) and the display attributes it was
// drawn with; the picture also holds the attributes in force, the cursor and
// a wrap left pending. It follows the terminal's rules: the wrap after column
// 80 is deferred, a two-column glyph never starts in column 80, tab stops
// stand every 8 columns, a line feed on the bottom row scrolls, and clearing,
// deleting lines and scrolling leave blank cells in the colours in force
// (attributes such as blink are not kept there).
//
// What it adds to the bytes sent, so that every terminal shows the screen
// alike:
// - CR LF before a glyph that goes on to the next row: the wrap comes out the
//   same on an 80-column terminal, which would wrap by itself, and on a
//   wider one, which would not.
// - On a UTF-8 terminal "☆" is drawn one column wide or two depending on the
//   terminal: ESC [ n G after it puts the cursor two columns on either way;
//   its second column keeps what it showed, and it never ends a row (one
//   kind of terminal would then leave the wrap pending, the other not).
// - CR after ESC [ n M: the console the screens were designed for moves the
//   cursor to column 1 on deleting lines, as ECMA-48 has it; today's
//   terminals keep the column.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "services/encoding/encoding.hpp"
#include "services/terminal/kept_texts.hpp"
#include "services/terminal/screen_output.hpp"
#include "services/terminal/screen_redraw.hpp"

namespace retinadiag {

// A place on the screen. The row counts from the first row ever shown, so it
// stays valid while the screen scrolls: the row on the screen is
// row - scrolledRows().
struct ScreenCell {
  long row = 1;
  int column = 1;
};

class ScreenPicture : public ScreenOutput, public ScreenRedraw {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  // `rows`: the terminal's height. One of 24 rows scrolls a row sooner than
  // the designed console, a taller one later.
  ScreenPicture(ScreenOutput& next, TerminalEncoding encoding, int rows = kRows)
      : next_(next), narrowStar_(encoding == TerminalEncoding::Utf8) {
    grow(kMostPending);
    resize(rows);
  }
  // It points into itself.
  ScreenPicture(const ScreenPicture&) = delete;

  void send(std::string_view bytes) override;
  // Takes in what is held and passes it on to the writer; a glyph or
  // sequence not yet whole waits for the rest.
  void flush() override;

  // Sends the whole screen again, cursor and attributes in force included;
  // the picture stays as it is (what is held is taken in first).
  void redraw() override;
  // The terminal's new height. Shorter, it keeps the cursor's row in sight
  // as terminals do: the rows above it that no longer fit go as in
  // scrolling. Taller, blank rows come below.
  void resize(int rows) override;

  // Of what was taken in (flush first):
  // the cell where the last glyph was drawn, and its width in columns.
  ScreenCell lastGlyphCell() const { return lastGlyph_; }
  int lastGlyphWidth() const { return lastGlyphWidth_; }
  // Where the cursor stands (before a pending wrap is carried out).
  ScreenCell cursor() const { return {row_ + scrolled_, column_}; }
  long scrolledRows() const { return scrolled_; }

 private:
  // SGR state: the flags 1 to 9 by bit, and the colours' SGR numbers (0 for
  // the terminal's own).
  struct Pen {
    std::uint16_t flags = 0;
    std::uint8_t foreground = 0;
    std::uint8_t background = 0;
    friend bool operator==(const Pen&, const Pen&) = default;
  };
  // Eight bytes of whole fields, so that a glyph is drawn into the picture
  // in one store.
  struct Cell {
    Pen pen;
    char glyph[2] = {};
    std::uint8_t length = 0;   // 0: blank
    std::uint8_t advance = 1;  // columns the cursor moved on drawing it
    // The second column of a two-column glyph, which nothing draws.
    bool rightHalf() const { return advance == 0; }
    friend bool operator==(const Cell&, const Cell&) = default;
  };
  static_assert(sizeof(Cell) == sizeof(std::uint64_t));
  static std::uint64_t cellBits(const Cell& cell) {
    std::uint64_t bits;
    std::memcpy(&bits, &cell, sizeof bits);
    return bits;
  }
  static void store(Cell* cell, std::uint64_t bits) {
    std::memcpy(static_cast<void*>(cell), &bits, sizeof bits);
  }
  // The cells from `drawn` on show `blank`: clearing a row costs no more
  // than what was drawn on it.
  struct Row {
    std::array<Cell, kColumns> cells{};
    int drawn = 0;
    Cell blank{};
  };

  // A text taken in once: its runs of glyphs as cells, with their widths,
  // and the bytes between them, which are taken in each time.
  struct Run {
    std::size_t from, to;            // its bytes in the text
    std::size_t cellsFrom, cellsTo;  // its cells in `cells`; empty: taken in each time
    int width;                       // its columns, as many as its bytes and its cells
  };
  // No runs yet: not taken in as kept so far.
  struct Kept {
    std::vector<Cell> cells;
    std::vector<Run> runs;
  };

  // Holds `bytes` after those held; inline, as most sends come this way.
  // The buffer is made with the picture, so that holding is a copy.
  void hold(std::string_view bytes) {
    if (pendingSize_ + bytes.size() > pendingCapacity_) grow(pendingSize_ + bytes.size());
    std::memcpy(pending_.get() + pendingSize_, bytes.data(), bytes.size());
    pendingSize_ += bytes.size();
  }
  // Room for `size` held bytes at least, those held kept.
  void grow(std::size_t size);
  // Takes `input` in, from what was kept of it if `text`, and passes it on;
  // returns how many bytes it took, fewer than all when it ends in the start
  // of a glyph or sequence.
  std::size_t takeIn(std::string_view input, const Kept* text);
  // The bytes from unshaped_ up to `to` go on to the writer.
  void passOn(const char* to);
  // Takes `input` in from its start; returns how many bytes it took.
  std::size_t take(std::string_view input);
  // `extra` goes to the terminal before the byte at `at` of the send.
  void insert(const char* at, std::string_view extra);
  std::size_t takeGlyphs(std::string_view input, std::size_t i);
  static std::size_t glyphLength(std::string_view input, std::size_t i);
  // What the ESC at `i` starts: ESC and one byte, or ESC [ with its parameter
  // and intermediate bytes and the final byte if one comes (`final` 0 when
  // none does, or for ESC and one byte); `end` npos when the input ends
  // before it does.
  struct Escape {
    std::size_t end;
    std::string_view parameters;
    char final;
  };
  static Escape escapeAt(std::string_view input, std::size_t i);
  // The text taken in once; nullptr for a text not kept.
  const Kept* kept(std::string_view text);
  // Takes `input`, whose bytes are `text`'s; returns how many bytes it took.
  std::size_t takeKept(const Kept& text, std::string_view input);
  void glyph(std::string_view bytes);
  // The cursor on past the `width` columns just drawn from it, the last
  // glyph of them `lastWidth` wide: the wrap after column 80 left pending.
  void advance(int width, int lastWidth);
  void control(unsigned char byte);
  // A control sequence; `whole` is where it stands in what is taken in,
  // ESC to the final byte.
  void sequence(std::string_view parameters, char final, std::string_view whole);
  void setAttributes(std::string_view parameters);
  void lineFeed();
  // A blank cell in the colours in force.
  Cell blank() const;
  void blankRows(Row** first, Row** last);
  Row& cursorRow() { return *rows_[static_cast<std::size_t>(row_ - 1)]; }
  // The columns glyphs may take from the cursor on before a wrap: none
  // while one is pending.
  int room() const { return pendingWrap_ ? 0 : kColumns - column_ + 1; }
  // The `count` cells from `column` on in `row`, to be drawn.
  Cell* drawing(Row& row, int column, int count);
  const Cell& at(int row, int column) const {
    const Row& shown = *rows_[static_cast<std::size_t>(row - 1)];
    return column <= shown.drawn ? shown.cells[static_cast<std::size_t>(column - 1)] : shown.blank;
  }
  void appendAttributes(std::string& out, Pen pen) const;
  void appendMove(std::string& out, int row, int column) const;
  void appendColumn(std::string& out, int column) const;
  void appendCell(std::string& out, const Cell& cell) const;

  ScreenOutput& next_;
  bool narrowStar_;
  int height_ = 0;  // the rows in use; those below stay blank
  // Held bytes past which short sends are taken in without waiting for the
  // flush.
  static constexpr std::size_t kMostPending = 16 * 1024;
  // Short sends not yet taken in, after what was left unfinished before
  // them: a lead byte waiting for its trail byte, or the start of a sequence.
  std::unique_ptr<char[]> pending_;
  std::size_t pendingSize_ = 0;
  std::size_t pendingCapacity_ = 0;
  // Where in what is taken in the bytes not yet passed on start, and whether
  // they are a text's that may come again (the writer may keep them).
  const char* unshaped_ = nullptr;
  bool keepable_ = false;
  // Texts taken in once, by where they were sent from.
  KeptTexts<Kept> kept_;
  // As many rows as the terminal ever had; a deque, so that growing it
  // leaves the rows where they are.
  std::deque<Row> rowStore_;
  // The rows by their place on the screen: scrolling and deleting lines move
  // these only.
  std::vector<Row*> rows_;
  int row_ = 1;
  int column_ = 1;
  bool pendingWrap_ = false;
  long scrolled_ = 0;
  Pen pen_;
  ScreenCell lastGlyph_;
  int lastGlyphWidth_ = 0;
};

}  // namespace retinadiag
