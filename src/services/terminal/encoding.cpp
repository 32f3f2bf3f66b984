#include "services/terminal/encoding.hpp"

#include <iconv.h>
#include <langinfo.h>
#include <strings.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace retinadiag {
namespace {

// An iconv descriptor opened once per direction and reset before each use.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // The whole input converted, or empty when any of it does not convert.
  std::string convert(std::string_view input) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char out[16];
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* outPtr = out;
    std::size_t outLeft = sizeof out;
    if (iconv(cd_, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
      return {};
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
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  return {0, 0, 0};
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
