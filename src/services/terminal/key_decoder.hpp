// KeyDecoder: turns the bytes from the keyboard into keys.
//
// A key is a printable glyph (as Shift-JIS, converted from UTF-8 where the
// terminal speaks UTF-8), Enter (CR, LF or CR LF), a control byte, a whole
// ESC [ ... or ESC O x sequence of an arrow or function key, a whole control
// string (OSC, DCS, SOS, PM, APC, up to its terminator) as one Sequence
// (all decoded by their grammar, without timers), a byte sequence that is no
// glyph, the terminal's word that the screen is to be drawn again, or the
// end of the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "services/encoding/encoding.hpp"

namespace retinadiag {

class ByteSource {
 public:
  // The screen to be drawn again (after a continue, after the window changed
  // to a size the screens fit in), and the terminal's height then; 0 when it
  // is the same.
  struct Redraw {
    bool wanted = false;
    int rows = 0;
  };

  virtual ~ByteSource() = default;
  // Reads at least one byte, waiting if needed; 0 when none came: at the end
  // of the input, or when the screen is to be drawn again.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
  // After a read that gave no byte, which of the two it was.
  virtual Redraw takeRedraw() { return {}; }
};

// The one or two Shift-JIS bytes of a glyph, held in place: there is one for
// every key typed, and a string each cost as much as decoding the key.
struct GlyphBytes {
  char bytes[2] = {};
  std::uint8_t size = 0;

  std::string_view view() const { return {bytes, size}; }
};

struct Key {
  enum class Kind { Glyph, Enter, Control, Sequence, Invalid, Redraw, End };
  Kind kind = Kind::End;
  GlyphBytes glyph;        // Glyph
  unsigned char byte = 0;  // Control: the byte
  int rows = 0;            // Redraw: the terminal's new height; 0: the same
};

class KeyDecoder {
 public:
  KeyDecoder(ByteSource& source, TerminalEncoding encoding)
      : source_(source), encoding_(encoding) {}

  Key next();
  // As made: nothing read yet.
  void reset() {
    size_ = next_ = 0;
    putBack_ = -2;
    afterCr_ = ended_ = escapeNext_ = false;
    redraw_ = {};
  }

 private:
  // The next byte, or -1 at the end of the input. At the start of a key, -3
  // when the screen is to be drawn again; inside one, that waits until the
  // key is whole.
  int nextByte(bool keyStart = false);
  void putBack(int byte) { putBack_ = byte; }
  Key escape();
  void controlString(bool bellEnds);
  Key utf8(unsigned char lead);
  Key shiftJis(unsigned char lead);

  ByteSource& source_;
  TerminalEncoding encoding_;
  // A paste or a replayed file comes in few reads.
  char buffer_[4096];
  std::size_t size_ = 0;
  std::size_t next_ = 0;
  int putBack_ = -2;      // -2: none
  bool afterCr_ = false;  // an LF right after CR belongs to the same Enter
  bool ended_ = false;
  bool escapeNext_ = false;    // an ESC that ended a control string starts the next key
  ByteSource::Redraw redraw_;  // asked for inside a key
};

}  // namespace retinadiag
