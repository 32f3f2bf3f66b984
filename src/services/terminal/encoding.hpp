// Conversions between the program's Shift-JIS (code page 932) and UTF-8, for
// the terminal boundary only. Everything inside the program is Shift-JIS.
#pragma once

#include <string>
#include <string_view>

namespace retinadiag {

enum class TerminalEncoding { ShiftJis, Utf8 };

// The encoding of the locale's character set (call setlocale first):
// Shift-JIS or CP932 pass unchanged, anything else is treated as UTF-8.
TerminalEncoding localeEncoding();

// The first and second byte of a two-byte Shift-JIS code.
inline bool isLeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
inline bool isTrailByte(unsigned char b) {
  return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

// A UTF-8 character by its first byte: how many bytes it takes (0 when no
// character starts with this byte) and the range its second byte must lie
// in, which shuts out overlong forms, surrogates and values past U+10FFFF.
// Every later byte is 0x80 to 0xBF.
struct Utf8Start {
  int length;
  unsigned char low, high;
};
Utf8Start utf8Start(unsigned char lead);

// One Shift-JIS glyph (one or two bytes) as UTF-8; empty when the bytes are
// no glyph of code page 932.
std::string glyphToUtf8(std::string_view glyph);

// One UTF-8 character as a Shift-JIS glyph; empty when code page 932 has no
// such glyph.
std::string utf8ToGlyph(std::string_view utf8);

}  // namespace retinadiag
