// ScreenWriter: brings the screen picture's Shift-JIS bytes to the terminal.
//
// On a Shift-JIS terminal the bytes go out unchanged. Otherwise each glyph is
// converted to UTF-8 by table and every byte below 0x80 passes unchanged, so
// control bytes and sequences reach the terminal as they were sent; a byte
// that is no glyph becomes U+FFFD. Each write holds whole glyphs: the writer
// knows the encodings only, where the cursor stands is the picture's
// business.
#pragma once

#include <string_view>
#include <vector>

#include "services/encoding/byte_sink.hpp"
#include "services/encoding/encoding.hpp"

namespace retinadiag {

class ScreenWriter : public ByteSink {
 public:
  ScreenWriter(ByteSink& terminal, TerminalEncoding encoding)
      : terminal_(terminal), encoding_(encoding) {}

  void write(std::string_view shiftJis) override;

 private:
  ByteSink& terminal_;
  TerminalEncoding encoding_;
  // What one write makes; grown as needed.
  std::vector<char> out_;
};

}  // namespace retinadiag
