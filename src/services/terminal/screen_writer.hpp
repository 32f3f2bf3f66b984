// ScreenWriter: brings the console's Shift-JIS bytes and control sequences to
// the terminal.
//
// On a Shift-JIS terminal the bytes go out unchanged. Otherwise each glyph is
// converted to UTF-8 (a two-byte code is never split between two
// conversions) and control bytes and sequences pass unchanged; a byte that is
// no glyph becomes U+FFFD. The glyph U+2606 "☆" is drawn one or two columns
// wide depending on the terminal; after it the writer sends ESC [ n G so the
// cursor stands two columns on either way. The console the screens were
// designed for moves the cursor to column 1 on ESC [ n M (delete lines), as
// ECMA-48 has it; today's terminals keep the column, so a CR follows it.
// What it adds: ESC [ n G, and CR.
//
// For the wrap and the star it follows the cursor's column as an 80-column
// terminal with deferred wrap at column 80 moves it, where a two-column
// glyph never starts in column 80 and tab stops stand every 8 columns; of
// the sequences it knows only which move the cursor or end a pending wrap.
// The picture of the screen is kept above it, in the console layer.
//
// A text sent again from the same place with the same bytes (the screens'
// constant texts) is not converted again: the writer keeps the converted
// runs of glyphs between its control bytes, each with its width, and sends
// such a run as it is wherever it fits in the row.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "services/terminal/encoding.hpp"
#include "services/terminal/screen_output.hpp"

namespace retinadiag {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::string_view bytes) = 0;
};

class ScreenWriter : public ScreenOutput {
 public:
  static constexpr int kColumns = 80;

  ScreenWriter(ByteSink& sink, TerminalEncoding encoding) : sink_(sink), encoding_(encoding) {}

  void send(std::string_view bytes) override;

 private:
  struct Piece;
  // A text converted once: runs of glyphs with what they become, and the
  // bytes between them, which are converted each time.
  struct Run {
    std::size_t from, to;          // its bytes in the text
    std::size_t sentFrom, sentTo;  // what it becomes, in `sent`; empty: converted each time
    int width, lastWidth;          // its columns, and those of its last glyph
  };
  struct Converted {
    std::string text;
    std::string sent;
    std::vector<Run> runs;
  };

  Piece piece(std::string_view input, std::size_t i) const;
  // Converts `input` from its start to `out`; returns how many bytes it took,
  // fewer than all when it ends in the start of a glyph or sequence.
  std::size_t convert(std::string_view input, char*& out);
  char* glyph(char* out, std::string_view text, int width, bool star);
  void control(unsigned char byte);
  void sequence(std::string_view parameters, char final);
  void advance(int width);
  // The text converted once, or nullptr for a text too short to keep.
  const Converted* converted(std::string_view text);
  void sendConverted(const Converted& text, char*& out);

  ByteSink& sink_;
  TerminalEncoding encoding_;
  // Bytes kept from the last send: a lead byte waiting for its trail byte, or
  // the start of a control sequence.
  std::string carry_;
  std::string joined_;  // the carry and the next send, when there is a carry
  // What one send makes, before it goes to the sink; grown as needed.
  std::unique_ptr<char[]> out_;
  std::size_t outSize_ = 0;
  // Texts converted once, by where they were sent from.
  std::unordered_map<const char*, Converted> kept_;
  int column_ = 1;
  bool pendingWrap_ = false;
};

}  // namespace retinadiag
