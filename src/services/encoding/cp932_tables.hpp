// The conversion tables of code page 932, made at build time by
// tools/cp932_tables from glibc iconv's CP932, so that iconv stays the
// source of truth and is never asked while the program runs.
#pragma once

#include <cstddef>

namespace retinadiag::cp932 {

// A character as UTF-8: `length` bytes (1 to 3); length 0 for no character.
struct Utf8Glyph {
  unsigned char length;
  unsigned char bytes[3];
};

// What iconv makes of each byte alone.
extern const Utf8Glyph kSingleBytes[256];

// What iconv makes of each lead byte followed by each second byte; a row per
// lead byte, 0x81 to 0x9F, then 0xE0 to 0xFC.
inline constexpr int kLeadBytes = 60;
extern const Utf8Glyph kTwoBytes[kLeadBytes][256];
inline int leadRow(unsigned char lead) {
  return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 0x1F;
}

// Each character that iconv turns into a code, with that code's `length`
// bytes (1 or 2); ascending by code point.
struct Code {
  char32_t codePoint;
  unsigned char length;
  unsigned char bytes[2];
};
extern const Code kCodes[];
extern const std::size_t kCodeCount;

}  // namespace retinadiag::cp932
