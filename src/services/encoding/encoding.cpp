/*
 * Finds the locale's encoding and converts single characters between Shift-JIS and UTF-8 by table
 * lookup. decodeUtf8 is the strict check the others rest on: it takes the length and second-byte
 * range from utf8Start, and its length 0 tells escapedForMessage and utf8ToGlyph that the bytes
 * are bad. The glyph lookups return views into constant tables, empty when nothing matches.
 */
#include "services/encoding/encoding.hpp"

#include <langinfo.h>
#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "services/encoding/cp932_tables.hpp"

namespace retinadiag {
namespace {

std::string_view view(const cp932::Utf8Glyph& glyph) {
  return {reinterpret_cast<const char*>(glyph.bytes), glyph.length};
}

}  // namespace

TerminalEncoding localeEncoding() {
  const char* codeset = nl_langinfo(CODESET);
  for (const char* name : {"SHIFT_JIS", "SHIFT-JIS", "SJIS", "CP932", "WINDOWS-31J", "MS_KANJI"}) {
    if (strcasecmp(codeset, name) == 0) return TerminalEncoding::ShiftJis;
  }
  return TerminalEncoding::Utf8;
}

Utf8Start utf8Start(unsigned char lead) {
  if (lead < 0x80) return {1, 0, 0};
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  // Has to come before the 0xE1 to 0xEF test, which also covers 0xED and would let surrogates such
  // as ED A0 80 (U+D800) through.
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  return {0, 0, 0};
}

Utf8Char decodeUtf8(std::string_view s) {
  if (s.empty()) return {};
  auto lead = static_cast<unsigned char>(s[0]);
  Utf8Start start = utf8Start(lead);
  auto length = static_cast<std::size_t>(start.length);
  if (length == 0 || length > s.size()) return {};
  if (length == 1) return {lead, 1};
  // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for length 2, 3 or 4. E3 81 82
  // gives 0x3, then 0xC1, then 0x3042.
  char32_t code = lead & (0x3F >> (length - 1));
  for (std::size_t i = 1; i < length; ++i) {
    auto next = static_cast<unsigned char>(s[i]);
    if (!start.allows(static_cast<int>(i), next)) return {};
    code = code << 6 | (next & 0x3F);
  }
  return {code, length};
}

std::string escapedForMessage(std::string_view bytes) {
  std::string shown;
  while (!bytes.empty()) {
    Utf8Char c = decodeUtf8(bytes);
    bool control = c.code < 0x20 || (c.code >= 0x7F && c.code <= 0x9F);
    // A bad byte is stepped over alone, so the loop moves on and decoding resumes at the next
    // byte.
    std::size_t length = c.length == 0 ? 1 : c.length;
    if (c.length == 0 || control) {
      for (std::size_t i = 0; i < length; ++i) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(bytes[i]));
        shown += hex;
      }
    } else {
      shown.append(bytes.substr(0, length));
    }
    bytes.remove_prefix(length);
  }
  return shown;
}

std::string_view glyphToUtf8(std::string_view glyph) {
  if (glyph.size() == 1) return view(cp932::kSingleBytes[static_cast<unsigned char>(glyph[0])]);
  auto lead = static_cast<unsigned char>(glyph.empty() ? 0 : glyph[0]);
  if (glyph.size() != 2 || !isLeadByte(lead)) return {};
  // The second byte needs no test: each row has 256 entries, and one of length 0 gives an empty
  // view.
  return view(cp932::kTwoBytes[cp932::leadRow(lead)][static_cast<unsigned char>(glyph[1])]);
}

std::string_view utf8ToGlyph(std::string_view utf8) {
  Utf8Char c = decodeUtf8(utf8);
  if (c.length == 0 || c.length != utf8.size()) return {};
  const cp932::Code* end = cp932::kCodes + cp932::kCodeCount;
  const cp932::Code* found =
      std::lower_bound(cp932::kCodes, end, c.code,
                       [](const cp932::Code& e, char32_t code) { return e.codePoint < code; });
  // lower_bound may stop at the next higher code point, so equality is tested.
  if (found == end || found->codePoint != c.code) return {};
  return {reinterpret_cast<const char*>(found->bytes), found->length};
}

}  // namespace retinadiag
