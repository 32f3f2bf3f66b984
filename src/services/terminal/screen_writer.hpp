// ScreenWriter: holds what the screen picture sends, in the terminal's
// encoding, and hands it to the terminal in one write at each flush.
//
// On a Shift-JIS terminal the bytes go out unchanged. Otherwise each glyph is
// converted to UTF-8 by table and every byte below 0x80 passes unchanged, so
// control bytes and sequences reach the terminal as they were sent; a byte
// that is no glyph becomes U+FFFD. Each write holds whole glyphs: the writer
// knows the encodings only, where the cursor stands is the picture's
// business.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "services/encoding/byte_sink.hpp"
#include "services/encoding/encoding.hpp"

namespace retinadiag {

class ScreenWriter {
 public:
  // Room for what is held is made here, at the start: a program that runs
  // short of memory later can still send its last texts.
  ScreenWriter(ByteSink& terminal, TerminalEncoding encoding)
      : terminal_(terminal), encoding_(encoding), bytes_(new char[kMostHeld]) {}

  // What is held goes to the terminal at the latest when this much waits.
  static constexpr std::size_t kMostHeld = 64 * 1024;

  // Bytes below 0x80 (control sequences, controls), the same in every
  // encoding, or bytes converted before.
  void writeAsIs(std::string_view bytes) {
    std::memcpy(room(bytes.size()), bytes.data(), bytes.size());
    held_ += bytes.size();
  }
  void writeAsIs(char byte) {
    *room(1) = byte;
    ++held_;
  }
  // Room for up to `most` bytes below 0x80, written in place: made there,
  // they are not copied. wrote() takes the end of what was written.
  char* roomFor(std::size_t most) { return room(most); }
  void wrote(const char* end) { held_ = static_cast<std::size_t>(end - bytes_.get()); }
  // Shift-JIS bytes.
  void write(std::string_view shiftJis);
  // What is held goes to the terminal now.
  void flush();
  // What is held is given up: for a program run again in the same process.
  void drop() {
    passed_ += held_;
    held_ = 0;
  }

  // How far the output has come: the bytes written so far, held or not.
  std::uint64_t position() const { return passed_ + held_; }
  // What was written since `position`, as the terminal gets it, while all
  // of it is still held: for a text that will be drawn again.
  std::optional<std::string_view> heldSince(std::uint64_t position) const {
    if (position < passed_) return std::nullopt;
    const auto from = static_cast<std::size_t>(position - passed_);
    return std::string_view(bytes_.get() + from, held_ - from);
  }

 private:
  // Where `count` more bytes go: what is held is handed over first when
  // they would take it past kMostHeld, and more room made only for a piece
  // larger than that.
  char* room(std::size_t count) {
    if (held_ + count > size_) makeRoom(count);
    return bytes_.get() + held_;
  }
  void makeRoom(std::size_t count);

  ByteSink& terminal_;
  TerminalEncoding encoding_;
  // What is held: the first held_ bytes.
  // Not cleared when made: a page is touched only once something is sent.
  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = kMostHeld;
  std::size_t held_ = 0;
  // The bytes handed over or given up before those held.
  std::uint64_t passed_ = 0;
};

}  // namespace retinadiag
