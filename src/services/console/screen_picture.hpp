// ScreenPicture: the screen as the console has drawn it, cell by cell, and
// the one place that writes the control sequences the terminal is sent.
//
// The console draws into it by operation (glyphs of a text, a line break, a
// cursor move, deleting lines, attributes, clearing). Each operation updates
// the cells and hands its bytes to the terminal's writer, which holds them
// and sends them in one piece before each read of keys; flush() sends them
// at the end.
// Nothing here reads bytes back: the cursor, the attributes in force and the
// cells follow from the operations alone, so the picture can draw the screen
// again as it stands (Ctrl-L, a stop and continue, a window that changed
// size). It is 80 columns wide and as tall as the terminal (25 rows, the
// designed console's, when the output has no size), so that it scrolls where
// the terminal does.
//
// It follows the terminal's rules: the wrap after column 80 is deferred, a
// two-column glyph never starts in column 80, tab stops stand every 8
// columns, a line feed on the bottom row scrolls. Clearing, deleting lines
// and scrolling leave cells that keep only the background colour in force,
// as a terminal keeps them.
//
// What it adds to the bytes of the operations, so that every terminal shows
// the screen alike:
// - CR LF before a glyph that goes on to the next row: the wrap comes out the
//   same on an 80-column terminal, which would wrap by itself, and on a
//   wider one, which would not.
// - On a UTF-8 terminal "☆" is drawn one column wide or two depending on the
//   terminal: ESC [ n G after it puts the cursor two columns on either way.
//   Both columns belong to the star, and nothing is written into the second
//   (on a terminal that draws it wide that would blank the star). It never
//   ends a row (one kind of terminal would then leave the wrap pending, the
//   other not).
// - CR after deleting lines: the console the screens were designed for moves
//   the cursor to column 1 then, as ECMA-48 has it; today's terminals keep
//   the column.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "services/console/kept_texts.hpp"
#include "services/encoding/encoding.hpp"
#include "services/terminal/screen_writer.hpp"
#include "services/terminal/sequences.hpp"

namespace retinadiag {

// A place on the screen. The row counts from the first row ever shown, so it
// stays valid while the screen scrolls: the row on the screen is
// row - scrolledRows().
struct ScreenCell {
  long row = 1;
  int column = 1;
};

// Where the last glyph of a text was drawn and how many columns it took; 0
// columns when the text drew none.
struct PlacedGlyph {
  ScreenCell cell;
  int width = 0;
};

// Where a text's bytes come from. A constant text (a screen's, the texts
// file's) comes again from the same place: the picture keeps what drawing
// it did. A made one (a number, a message, an echo) is drawn once.
enum class TextSource { Constant, Made };

class ScreenPicture {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  // `rows`: the terminal's height. One of 24 rows scrolls a row sooner than
  // the designed console, a taller one later.
  ScreenPicture(ScreenWriter& writer, TerminalEncoding encoding, int rows = kRows);
  ScreenPicture(const ScreenPicture&) = delete;

  // The glyphs of a Shift-JIS text, and the controls in it: CR, LF, TAB and
  // BS move the cursor, the others (BEL) only go to the terminal.
  void text(std::string_view shiftJis, TextSource source = TextSource::Made) {
    // The most frequent texts of all, the echo of a typed key, a number, a
    // run of blanks: printable ASCII that fits in the cursor's row, the same
    // bytes in every encoding. Told apart here, they cost no call more.
    if (source == TextSource::Made && !shiftJis.empty() && isPrintableAscii(shiftJis) &&
        static_cast<int>(shiftJis.size()) <= room())
      drawAscii(shiftJis);
    else
      drawText(shiftJis, source);
  }
  void lineBreak();
  // Row and column from 1; 0 or less is 1, past the screen its last.
  void moveTo(int row, int column);
  void cursorUp(int rows);
  // The cursor's row and the `rows` - 1 below it go; the rows further down
  // move up.
  void deleteLines(int rows);
  // Nothing is sent for an empty list.
  void setAttributes(const SgrList& codes);
  // Cleared in the background colour in force; the cursor at row 1, column 1.
  void clear();
  // What was drawn goes to the terminal now.
  void flush();
  // As made, with nothing drawn or waiting, but the texts kept so far: for
  // a program run again in the same process.
  void reset();

  // Sends the whole screen again, cursor and attributes in force included;
  // the picture stays as it is.
  void redraw();
  // The terminal's new height. Shorter, it keeps the cursor's row in sight
  // as terminals do: the rows above it that no longer fit go as in
  // scrolling. Taller, blank rows come below.
  void resize(int rows);

  // Where the last glyph of the last text was drawn.
  const PlacedGlyph& lastGlyph() const { return lastGlyph_; }
  // Where the cursor stands (before a pending wrap is carried out).
  ScreenCell cursor() const { return {row_ + scrolled_, column_}; }
  long scrolledRows() const { return scrolled_; }

 private:
  // The attributes a cell is drawn with, in ten bits, so that a cell with
  // its pen is one 32-bit word: a kept text's cells are copied each time it
  // is drawn, and the redraw compares a pen for every cell. The blink and
  // reverse flags come first, then the foreground and the background, each
  // 0 for the terminal's own colour or 1 plus the colour's number (SGR
  // 30 + n, 40 + n).
  struct Pen {
    static constexpr std::uint16_t kBlink = 1, kReverse = 2;
    std::uint16_t bits = 0;

    std::uint16_t flags() const { return bits & (kBlink | kReverse); }
    // The SGR numbers; 0 for the terminal's own colour.
    int foreground() const { return colourCode(bits >> kForegroundShift, kFirstForeground); }
    int background() const { return colourCode(bits >> kBackgroundShift, kFirstBackground); }
    void setForeground(int code) { setColour(kForegroundShift, code, kFirstForeground); }
    void setBackground(int code) { setColour(kBackgroundShift, code, kFirstBackground); }
    // The same background as `other`.
    bool sameBackground(Pen other) const { return ((bits ^ other.bits) & kBackgroundMask) == 0; }
    // This pen with the background of `other` and without reverse video.
    Pen withBackgroundOf(Pen other) const {
      return {static_cast<std::uint16_t>((bits & ~(kBackgroundMask | kReverse)) |
                                         (other.bits & kBackgroundMask))};
    }
    // What an erased cell keeps of this pen.
    Pen backgroundOnly() const { return {static_cast<std::uint16_t>(bits & kBackgroundMask)}; }
    friend bool operator==(Pen, Pen) = default;

   private:
    static constexpr int kForegroundShift = 2, kBackgroundShift = 6;
    static constexpr std::uint16_t kColourMask = 0xF;
    static constexpr std::uint16_t kBackgroundMask = kColourMask << kBackgroundShift;
    static int colourCode(int colour, int first) {
      colour &= kColourMask;
      return colour == 0 ? 0 : first + colour - 1;
    }
    void setColour(int shift, int code, int first) {
      const int colour = code == 0 ? 0 : code - first + 1;
      bits = static_cast<std::uint16_t>((bits & ~(kColourMask << shift)) | colour << shift);
    }
  };

  // How a cell is covered.
  enum class Shape : std::uint8_t {
    Single,     // a one-column glyph, or nothing
    Wide,       // the first column of a two-column glyph
    WideMoved,  // the same, followed by an explicit move past it (the star)
    RightHalf,  // the second column of a two-column glyph
  };
  // A cell in one word: its glyph's bytes in the low two bytes, their
  // number (0: the cell shows its background only), its shape and its pen.
  struct Cell {
    std::uint32_t bits = 0;

    char glyphByte(int k) const { return static_cast<char>(bits >> (8 * k)); }
    int length() const { return static_cast<int>(bits >> kLengthShift & 3); }
    Shape shape() const { return static_cast<Shape>(bits >> kShapeShift & 3); }
    Pen pen() const { return {static_cast<std::uint16_t>(bits >> kPenShift)}; }
    friend bool operator==(Cell, Cell) = default;
  };
  static constexpr int kLengthShift = 16, kShapeShift = 18, kPenShift = 20;
  // A cell's word without its glyph's bytes, which are or'ed in.
  static std::uint32_t cellBits(int length, Shape shape, Pen pen) {
    return static_cast<std::uint32_t>(length) << kLengthShift |
           std::uint32_t{static_cast<std::uint8_t>(shape)} << kShapeShift |
           std::uint32_t{pen.bits} << kPenShift;
  }
  // The cells from `drawn` on show `blank`: clearing a row costs no more
  // than what was drawn on it.
  struct Row {
    std::array<Cell, kColumns> cells{};
    int drawn = 0;
    Cell blank{};
  };

  // Cells a text drew in one go, in a row `rowsDown` below the row it
  // started in.
  struct Piece {
    int rowsDown;
    int column;
    int count;
  };
  // A constant text as it was last drawn: what the terminal got, the cells
  // it drew and where it left the cursor. Drawn again from the same column,
  // wrap state and attributes, where its line feeds scroll nothing, it does
  // all of that again: those alone decide where each glyph lands and what
  // is sent for it. The pieces never overlap one another (a text that draws
  // over itself is not kept), so each is copied as it was drawn.
  struct Kept {
    bool made = false;
    int column = 0;
    bool pendingWrap = false;
    Pen pen;
    std::string sent;
    std::vector<Piece> pieces;
    std::vector<Cell> cells;  // the pieces' cells, one after the other
    int rowsDown = 0;         // where the cursor ends
    int endColumn = 0;
    bool endPendingWrap = false;
    PlacedGlyph last;  // its row counted from the row the text started in
  };
  // Where a text started.
  struct Start {
    int row;
    int column;
    bool pendingWrap;
    long scrolled;
    std::uint64_t sent;  // the writer's position
  };

  static constexpr char kStarLead = '\x81', kStarTrail = '\x99';  // ☆ in Shift-JIS
  // A star at `at`, followed by a move on this terminal.
  bool isStar(std::string_view text, std::size_t at) const {
    return starMoves_ && at + 1 < text.size() && text[at] == kStarLead &&
           text[at + 1] == kStarTrail;
  }
  bool drawsAsKept(const Kept& kept) const {
    return kept.made && kept.column == column_ && kept.pendingWrap == pendingWrap_ &&
           kept.pen == pen_ && row_ + kept.rowsDown <= height_;
  }
  void drawKept(const Kept& kept);
  // What the text just drawn from `start` did, kept when it can be done
  // again as it was.
  void keep(Kept& kept, const Start& start);
  // The bytes [from, to) of the text being drawn, glyph by glyph.
  void drawEach(std::size_t from, std::size_t to);
  std::size_t drawRow(std::size_t from, std::size_t to);
  static bool isPrintableAscii(std::string_view bytes) {
    for (const char b : bytes)
      if (b < ' ' || b > '~') return false;
    return true;
  }
  // Printable ASCII that fits in the cursor's row: a cell a byte, sent as it
  // is.
  void drawAscii(std::string_view bytes);
  // Any other text.
  void drawText(std::string_view shiftJis, TextSource source);
  void drawGlyph(std::size_t at, std::size_t length);
  void control(unsigned char byte);
  // The text being drawn up to the byte at `at` goes to the terminal.
  void sendText(std::size_t at);
  // The cursor on past the `width` columns just drawn from it, the last
  // glyph of them `lastWidth` wide: the wrap after column 80 left pending.
  void advance(int width, int lastWidth);
  void lineFeed();
  // What an erased cell keeps: the background in force.
  Cell blankCell() const { return {cellBits(0, Shape::Single, pen_.backgroundOnly())}; }
  void blankRows(Row** first, Row** last);
  Row& cursorRow() { return *rows_[static_cast<std::size_t>(row_ - 1)]; }
  // The columns glyphs may take from the cursor on before a wrap: none
  // while one is pending.
  int room() const { return pendingWrap_ ? 0 : kColumns - column_ + 1; }
  // The `count` cells from `column` on in `row`, to be drawn. A two-column
  // glyph that one of them cuts in half is blanked whole, as on a terminal.
  Cell* drawing(Row& row, int column, int count);
  // Notes the cells drawing() hands out while a text to be kept is drawn:
  // seldom, so kept apart, where growing the list costs the other drawings
  // nothing.
  [[gnu::cold]] void record(int column, int count);
  const Cell& at(int row, int column) const {
    return shownAt(*rows_[static_cast<std::size_t>(row - 1)], column);
  }
  static const Cell& shownAt(const Row& row, int column) {
    return column <= row.drawn ? row.cells[static_cast<std::size_t>(column - 1)] : row.blank;
  }

  // Control sequences written at `out`, which has room for the longest:
  // ESC [, two numbers of up to eleven characters, the separator and the
  // final byte. Each returns the end of what it wrote.
  static constexpr std::size_t kSequenceRoom = 32;
  static char* putSequence(char* out, int number, char final);
  static char* putSequence(char* out, int first, int second, char final);
  static char* putSequence(char* out, const SgrList& codes);
  // One written straight into the writer's room.
  template <class... Parameters>
  void sendSequence(Parameters... parameters) {
    writer_.wrote(putSequence(writer_.roomFor(kSequenceRoom), parameters...));
  }
  // The shortest list of attributes that goes from `from` to `to`.
  static SgrList penChange(Pen from, Pen to);
  static SgrList codesOf(Pen pen);

  // Holds what the operations sent since the last flush.
  ScreenWriter& writer_;
  bool starMoves_;
  // The text being drawn, and how much of it was sent.
  std::string_view text_;
  std::size_t textSent_ = 0;
  // The cells it drew, while a text that is kept is drawn.
  bool recording_ = false;
  std::vector<Piece> recorded_;
  // A text of a few glyphs already costs more to draw than to look up.
  KeptTexts<Kept, 8> kept_;
  // What a redraw sends, made here: its room is made once (and again for a
  // taller screen), not at each redraw, and is not cleared.
  std::unique_ptr<char[]> redrawn_;
  std::size_t redrawnSize_ = 0;
  int height_ = 0;  // the rows in use; those below stay blank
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
  PlacedGlyph lastGlyph_;
};

}  // namespace retinadiag
