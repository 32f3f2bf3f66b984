#include "services/terminal/key_decoder.hpp"

namespace retinadiag {
namespace {

// `bytes`: one or two.
Key glyphKey(std::string_view bytes) {
  Key key;
  key.kind = Key::Kind::Glyph;
  bytes.copy(key.glyph.bytes, bytes.size());
  key.glyph.size = static_cast<std::uint8_t>(bytes.size());
  return key;
}

// What nextByte() gives at the start of a key when the screen is to be drawn
// again.
constexpr int kRedrawWanted = -3;

Key kindKey(Key::Kind kind, unsigned char byte = 0) {
  Key key;
  key.kind = kind;
  key.byte = byte;
  return key;
}

// A Shift-JIS glyph that the program can show: printable ASCII, half-width
// katakana, or a two-byte code that code page 932 defines.
bool isPrintableGlyph(std::string_view sjis) {
  if (sjis.size() == 1) {
    auto b = static_cast<unsigned char>(sjis[0]);
    return (b >= 0x20 && b <= 0x7E) || (b >= 0xA1 && b <= 0xDF);
  }
  return sjis.size() == 2 && !glyphToUtf8(sjis).empty();
}

}  // namespace

int KeyDecoder::nextByte(bool keyStart) {
  if (putBack_ != -2) {
    int b = putBack_;
    putBack_ = -2;
    return b;
  }
  while (next_ == size_) {
    if (ended_) return -1;
    size_ = source_.read(buffer_, sizeof buffer_);
    next_ = 0;
    if (size_ != 0) break;
    ByteSource::Redraw redraw = source_.takeRedraw();
    if (!redraw.wanted) {
      ended_ = true;
      return -1;
    }
    redraw_.wanted = true;
    if (redraw.rows != 0) redraw_.rows = redraw.rows;
    if (keyStart) return kRedrawWanted;
  }
  return static_cast<unsigned char>(buffer_[next_++]);
}

Key KeyDecoder::next() {
  // Most keys are one printable ASCII byte that was read already.
  if (next_ < size_ && putBack_ == -2 && !escapeNext_ && !redraw_.wanted) {
    const char byte = buffer_[next_];
    if (byte >= 0x20 && byte < 0x7F) {
      ++next_;
      afterCr_ = false;
      return glyphKey(std::string_view(&byte, 1));
    }
  }
  if (escapeNext_) {
    escapeNext_ = false;
    return escape();
  }
  for (;;) {
    int b = redraw_.wanted ? kRedrawWanted : nextByte(true);
    if (b == kRedrawWanted) {
      Key key = kindKey(Key::Kind::Redraw);
      key.rows = redraw_.rows;
      redraw_ = {};
      return key;
    }
    bool afterCr = afterCr_;
    afterCr_ = false;
    if (b < 0) return kindKey(Key::Kind::End);
    if (b == '\n' && afterCr) continue;
    if (b == '\r' || b == '\n') {
      afterCr_ = b == '\r';
      return kindKey(Key::Kind::Enter, static_cast<unsigned char>(b));
    }
    if (b == 0x1B) return escape();
    if (b < 0x20 || b == 0x7F) return kindKey(Key::Kind::Control, static_cast<unsigned char>(b));
    if (b < 0x7F) {
      const char byte = static_cast<char>(b);
      return glyphKey(std::string_view(&byte, 1));
    }
    return encoding_ == TerminalEncoding::Utf8 ? utf8(static_cast<unsigned char>(b))
                                               : shiftJis(static_cast<unsigned char>(b));
  }
}

// ESC [ parameters intermediates final, or ESC O and one byte. A byte that
// breaks the grammar ends the sequence and starts the next key; so does the
// byte after a lone ESC.
Key KeyDecoder::escape() {
  int b = nextByte();
  if (b == '[') {
    do b = nextByte();
    while (b >= 0x30 && b <= 0x3F);
    while (b >= 0x20 && b <= 0x2F) b = nextByte();
    if (!(b >= 0x40 && b <= 0x7E)) putBack(b);
  } else if (b == 'O') {
    b = nextByte();
    if (!(b >= 0x20 && b <= 0x7E)) putBack(b);
  } else if (b == ']' || b == 'P' || b == 'X' || b == '^' || b == '_') {
    controlString(b == ']');
  } else {
    putBack(b);
  }
  return kindKey(Key::Kind::Sequence);
}

// The body of an OSC (ESC ]), DCS (ESC P), SOS, PM or APC string, up to its
// string terminator ESC \ (BEL too for OSC, as xterm answers with it): a
// pasted title or a terminal's reply, never text. CAN and SUB cancel the
// string, as in a terminal, and stay keys; an ESC that starts no terminator
// ends the string and starts the next key; so does the end of the input.
void KeyDecoder::controlString(bool bellEnds) {
  for (;;) {
    int b = nextByte();
    if (b < 0 || b == 0x18 || b == 0x1A) {
      putBack(b);
      return;
    }
    if (b == 0x07 && bellEnds) return;
    if (b != 0x1B) continue;
    b = nextByte();
    if (b == '\\') return;
    putBack(b);
    escapeNext_ = true;
    return;
  }
}

Key KeyDecoder::utf8(unsigned char lead) {
  Utf8Start start = utf8Start(lead);
  if (start.length == 0) return kindKey(Key::Kind::Invalid);
  char bytes[4] = {static_cast<char>(lead)};
  for (int i = 1; i < start.length; ++i) {
    int b = nextByte();
    if (!start.allows(i, b)) {
      putBack(b);
      return kindKey(Key::Kind::Invalid);
    }
    bytes[i] = static_cast<char>(b);
  }
  const std::string_view sjis = utf8ToGlyph({bytes, static_cast<std::size_t>(start.length)});
  if (!isPrintableGlyph(sjis)) return kindKey(Key::Kind::Invalid);
  return glyphKey(sjis);
}

Key KeyDecoder::shiftJis(unsigned char lead) {
  char bytes[2] = {static_cast<char>(lead)};
  std::size_t size = 1;
  if (isLeadByte(lead)) {
    int b = nextByte();
    if (b < 0 || !isTrailByte(static_cast<unsigned char>(b))) {
      putBack(b);
      return kindKey(Key::Kind::Invalid);
    }
    bytes[size++] = static_cast<char>(b);
  }
  const std::string_view sjis(bytes, size);
  if (!isPrintableGlyph(sjis)) return kindKey(Key::Kind::Invalid);
  return glyphKey(sjis);
}

}  // namespace retinadiag
