// Conversions between the program's Shift-JIS (code page 932) and UTF-8, for
// the terminal boundary only. Everything inside the program is Shift-JIS.
// Also the form in which other text reaches the terminal in a message.
// The conversions look up the tables made from iconv's CP932 at build time
// (cp932_tables.hpp).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace retinadiag {

enum class TerminalEncoding { ShiftJis, Utf8 };

// The encoding of the locale's character set (call setlocale first):
// Shift-JIS or CP932 pass unchanged, anything else is treated as UTF-8.
TerminalEncoding localeEncoding();

// The first and second byte of a two-byte Shift-JIS code.
constexpr bool isLeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
constexpr bool isTrailByte(unsigned char b) {
  return b >= 0x40 && b <= 0xFC && b != 0x7F;
}
// The bytes of the glyph at `at` in `text`: two for a lead byte with a trail
// byte after it, otherwise one.
constexpr std::size_t glyphLength(std::string_view text, std::size_t at) {
  return isLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() &&
                 isTrailByte(static_cast<unsigned char>(text[at + 1]))
             ? 2
             : 1;
}

// A UTF-8 character by its first byte: how many bytes it takes (0 when no
// character starts with this byte) and the range its second byte must lie
// in, which shuts out overlong forms, surrogates and values past U+10FFFF.
// Every later byte is 0x80 to 0xBF.
struct Utf8Start {
  int length;
  unsigned char low, high;

  // Whether `byte` may be the character's byte at `index` (1 to length - 1).
  constexpr bool allows(int index, int byte) const {
    return index == 1 ? byte >= low && byte <= high : byte >= 0x80 && byte <= 0xBF;
  }
};
Utf8Start utf8Start(unsigned char lead);

// One UTF-8 character at the start of `s`: its code point and its length in
// bytes; length 0 when the bytes are not UTF-8.
struct Utf8Char {
  char32_t code = 0;
  std::size_t length = 0;
};
Utf8Char decodeUtf8(std::string_view s);

// A path, name or line for a message on standard error, with every control
// character (C0, DEL, C1) and every byte that is no UTF-8 shown as \xHH: a
// folder named with escape sequences cannot drive the user's terminal.
std::string escapedForMessage(std::string_view bytes);

// One Shift-JIS glyph (one or two bytes) as UTF-8; empty when the bytes are
// no glyph of code page 932. By table: the view stays valid.
std::string_view glyphToUtf8(std::string_view glyph);

// Shift-JIS text as UTF-8 at `out`, which has room for kMostUtf8PerByte
// bytes for each byte in; returns how many it made. Bytes below 0x80 pass
// unchanged, a byte that is no glyph becomes U+FFFD. By table.
inline constexpr std::size_t kMostUtf8PerByte = 3;
std::size_t shiftJisToUtf8(std::string_view shiftJis, char* out);

// One UTF-8 character as a Shift-JIS glyph; empty when code page 932 has no
// such glyph. By table: the view stays valid.
std::string_view utf8ToGlyph(std::string_view utf8);

}  // namespace retinadiag
