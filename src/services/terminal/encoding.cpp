/*
 * Converts single characters between code page 932 and UTF-8 through iconv, and checks UTF-8 by
 * hand where text is to be shown. utf8Start judges the first byte, decodeUtf8 builds the code on
 * it, and escapedForMessage walks a text with decodeUtf8. Each glyph function keeps one converter
 * for all its calls, so calls to the same one must not overlap.
 */
#include "services/terminal/encoding.hpp"

#include <iconv.h>
#include <langinfo.h>
#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace retinadiag {
namespace {

// An iconv descriptor opened once per direction and reset before each use.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    // Throwing here keeps the destructor from running, so iconv_close never gets the failed
    // descriptor.
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // The whole input converted, or empty when any of it does not convert.
  std::string convert(std::string_view input) {
    // Back to the initial state, so that a conversion that failed halfway leaves nothing behind
    // for this one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    // Enough for the one character the callers pass; a longer result makes iconv fail and gives an
    // empty string.
    char out[16];
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* outPtr = out;
    std::size_t outLeft = sizeof out;
    if (iconv(cd_, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
      return {};
    // Writes out whatever the converter still holds back at the end of the input.
    if (iconv(cd_, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return {};
    return std::string(out, static_cast<std::size_t>(outPtr - out));
  }

 private:
  iconv_t cd_;
};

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
  // Must come before the E1 to EF range below, which includes ED and would let surrogates through.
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
  // Keeps the lead byte's payload bits: the mask is 1F, 0F or 07 for two, three or four bytes. E3
  // 81 82 gives 3, then C1, then 3042.
  char32_t code = lead & (0x3F >> (length - 1));
  for (std::size_t i = 1; i < length; ++i) {
    auto next = static_cast<unsigned char>(s[i]);
    bool ok = i == 1 ? next >= start.low && next <= start.high : (next & 0xC0) == 0x80;
    if (!ok) return {};
    code = code << 6 | (next & 0x3F);
  }
  return {code, length};
}

std::string escapedForMessage(std::string_view bytes) {
  std::string shown;
  while (!bytes.empty()) {
    Utf8Char c = decodeUtf8(bytes);
    bool control = c.code < 0x20 || (c.code >= 0x7F && c.code <= 0x9F);
    // A byte that starts no valid character is passed alone, so the loop always advances and
    // decoding resumes at the next byte. A control character is escaped whole: C2 85 becomes
    // \xC2\x85.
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

std::string glyphToUtf8(std::string_view glyph) {
  static Converter converter("UTF-8", "CP932");
  if (glyph.empty() || glyph.size() > 2) return {};
  return converter.convert(glyph);
}

std::string utf8ToGlyph(std::string_view utf8) {
  static Converter converter("CP932", "UTF-8");
  if (utf8.empty() || utf8.size() > 4) return {};
  return converter.convert(utf8);
}

}  // namespace retinadiag
