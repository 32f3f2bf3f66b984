// VtermScreen: a libvterm terminal (80x25 by default) that tests feed with a
// program's UTF-8 output and then read back cell by cell. Rows and columns
// are counted from 1, as in ESC [ row ; col H.
//
// What libvterm 0.1.4 does that tests must know:
//  - ESC [ 2 J and ESC [ n M (DL) leave the cursor where it was (row and
//    column); only ESC [ H brings it home.
//  - After a glyph in the last column the wrap is deferred: cursor() still
//    reports the last column until the next glyph lands on the next row.
//  - A wide glyph that would start in the last column leaves it blank and
//    starts the next row.
//  - U+2606 (ambiguous width) is 1 column wide.
//  - Invalid UTF-8 can leave its cursor at column -1, so feed() refuses it.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rdtest {

struct CellInfo {
  std::string text;  // UTF-8; " " for a blank cell, "" for the right half of a wide glyph
  int width = 1;     // 1 or 2; 0 for the right half of a wide glyph
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  // Palette index (0-7 for SGR 30-37 / 40-47), -1 for the default colour,
  // -2 for a direct RGB colour.
  int fg = -1;
  int bg = -1;
};

struct ScreenPos {
  int row = 1;
  int col = 1;
  friend bool operator==(const ScreenPos&, const ScreenPos&) = default;
};

// For gtest failure messages.
std::ostream& operator<<(std::ostream& os, const ScreenPos& pos);

enum class Blanks { Trim, Keep };

class VtermScreen {
 public:
  explicit VtermScreen(int rows = 25, int cols = 80);
  ~VtermScreen();
  VtermScreen(VtermScreen&&) noexcept;
  VtermScreen& operator=(VtermScreen&&) noexcept;

  // Feeds terminal output. Throws std::invalid_argument, naming the offset
  // counted over everything fed so far, if the bytes are not valid UTF-8. A
  // character cut at the end of one chunk is kept for the next.
  void feed(std::string_view utf8);

  // Bytes of a character that a later feed() must complete.
  std::size_t pendingBytes() const;

  int rows() const;
  int cols() const;
  // A new size, as a window's: libvterm keeps the cursor's row in sight.
  void resize(int rows, int cols);

  // Throws std::out_of_range outside the screen.
  CellInfo cell(int row, int col) const;

  // The row's text, each wide glyph once, blanks as spaces.
  std::string rowText(int row, Blanks blanks = Blanks::Trim) const;

  // The text of n columns from (row, col), blanks kept. A wide glyph that
  // starts in the last of them is included whole.
  std::string textAt(int row, int col, int n_columns) const;

  // Where text first appears within one row, searching row by row.
  std::optional<ScreenPos> find(std::string_view text) const;

  ScreenPos cursor() const;

  // BEL characters seen so far.
  int bells() const;

  // ESC [ ? 25 l / h; a program must show the cursor again before it ends.
  bool cursorVisible() const;
  // ESC [ ? 1049 h / l (and 47, 1047).
  bool altScreen() const;

  // Bytes libvterm answered with (e.g. to a cursor-position query); a
  // program that never queries the terminal leaves this empty.
  const std::string& replies() const;

  // The whole screen with row numbers, the cursor and the bell count, for
  // failure messages.
  std::string dump() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The first cell, or the cursor, where two screens of one size show
// something different, said in words; nothing when they show the same. Of
// the right half of a two-column glyph only its being one counts: it shows
// the left half's attributes, and libvterm keeps in it those of what stood
// there before.
std::optional<std::string> firstDifference(const VtermScreen& a, const VtermScreen& b);

// Position of the first byte that is not valid UTF-8 (overlong forms,
// surrogates and values above U+10FFFF included, and a sequence cut short by
// the end of the input), or nullopt.
std::optional<std::size_t> invalidUtf8Offset(std::string_view bytes);

}  // namespace rdtest
