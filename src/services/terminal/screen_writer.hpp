// ScreenWriter: brings the screen picture's Shift-JIS bytes to the terminal.
//
// On a Shift-JIS terminal the bytes go out unchanged. Otherwise each glyph is
// converted to UTF-8 by table and every byte below 0x80 passes unchanged, so
// control bytes and sequences reach the terminal as they were sent; a byte
// that is no glyph becomes U+FFFD. Each write holds whole glyphs: the writer
// knows the encodings only, where the cursor stands is the picture's
// business.
//
// A piece of a constant text written again from the same place with the same
// bytes (the screens' texts, the texts file's) is not converted again: the
// writer keeps what it became.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "services/encoding/byte_sink.hpp"
#include "services/encoding/encoding.hpp"
#include "services/terminal/kept_texts.hpp"

namespace retinadiag {

class ScreenWriter : public ByteSink {
 public:
  ScreenWriter(ByteSink& terminal, TerminalEncoding encoding)
      : terminal_(terminal), encoding_(encoding) {}

  // Pieces shorter than this are converted each time.
  static constexpr std::size_t kShortestKept = 32;

  void write(std::string_view shiftJis) override;
  // Bytes of a constant text, as they stand in it.
  void writeConstant(std::string_view shiftJis);

 private:
  // What the bytes become, in out_; returns how many.
  std::size_t convert(std::string_view shiftJis);

  ByteSink& terminal_;
  TerminalEncoding encoding_;
  // What one write makes; grown as needed.
  std::vector<char> out_;
  // Pieces of constant texts converted once, by where they stand.
  KeptTexts<std::string, kShortestKept> kept_;
};

}  // namespace retinadiag
