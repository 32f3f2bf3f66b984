// ScreenWriter: brings the console's Shift-JIS bytes to the terminal.
//
// On a Shift-JIS terminal the bytes go out unchanged. Otherwise each glyph is
// converted to UTF-8 by table (a two-byte code is never split between two
// conversions: a lead byte at the end of a send waits for the next one) and
// every byte below 0x80 passes unchanged, so control bytes and sequences
// reach the terminal as they were sent; a byte that is no glyph becomes
// U+FFFD. The writer knows the encodings only: where the cursor stands and
// what a sequence means is the console's business.
//
// A keepable text sent again from the same place with the same bytes (the
// screens' constant texts) is not converted again: the writer keeps what it
// became.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "services/encoding/encoding.hpp"
#include "services/terminal/kept_texts.hpp"
#include "services/terminal/screen_output.hpp"

namespace retinadiag {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::string_view bytes) = 0;
};

class ScreenWriter : public ScreenOutput {
 public:
  ScreenWriter(ByteSink& sink, TerminalEncoding encoding) : sink_(sink), encoding_(encoding) {}

  void send(std::string_view bytes) override;
  void sendKeepable(std::string_view bytes) override;

 private:
  // Converts `input` to out_; returns the end of what it made.
  char* convert(std::string_view input);
  // What the text became, converted once; nullptr for a text not kept.
  const std::string* converted(std::string_view text);

  ByteSink& sink_;
  TerminalEncoding encoding_;
  // A lead byte kept from the last send, waiting for its trail byte.
  std::string carry_;
  std::string joined_;  // the carry and the next send, when there is a carry
  // What one send makes, before it goes to the sink; grown as needed.
  std::unique_ptr<char[]> out_;
  std::size_t outSize_ = 0;
  // Texts converted once, by where they were sent from.
  KeptTexts<std::string> kept_;
};

}  // namespace retinadiag
