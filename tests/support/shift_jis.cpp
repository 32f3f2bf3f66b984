/*
 * Converts between UTF-8 and CP932 with iconv and throws on input that does not convert. Both
 * directions go through convert(), which reports the byte offset of a failure. toShiftJis() calls
 * it for one character at a time, there and back, and splitAtColumn() counts the resulting bytes
 * as columns.
 */
#include "support/shift_jis.hpp"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "support/hex_bytes.hpp"

namespace rdtest {

namespace {

// Converts the whole input in one call, so EINVAL means the input itself
// ends inside a character.
std::string convert(std::string_view in, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error(std::string("iconv_open ") + from + " -> " + to + ": " +
                             std::strerror(errno));
  }
  // One call has to have room for everything: a CP932 byte becomes at most three bytes of UTF-8.
  std::string out(in.size() * 4 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  std::size_t src_left = in.size();
  char* dst = out.data();
  std::size_t dst_left = out.size();
  const std::size_t rc = iconv(cd, &src, &src_left, &dst, &dst_left);
  // Saved at once, since iconv_close may change errno.
  const int err = errno;
  iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1)) {
    // iconv stops in front of what it cannot convert. For "a\x82" one byte of two is left, so the
    // offset is 1.
    const std::size_t at = in.size() - src_left;
    throw std::runtime_error(
        std::string(from) + " -> " + to + ": " +
        (err == EINVAL ? "input ends inside a character" : std::strerror(err)) +
        " at byte offset " + std::to_string(at) +
        " (bytes from there: " + hexBytes(in.substr(at, 4)) + ")");
  }
  out.resize(out.size() - dst_left);
  return out;
}

// Looks at the lead byte alone. A stray continuation byte counts as 2, and convert() then rejects
// it.
std::size_t utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  return 2;
}

}  // namespace

std::string toShiftJis(std::string_view utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t len = utf8Length(static_cast<unsigned char>(utf8[i]));
    const std::string_view ch = utf8.substr(i, len);
    std::string glyph;
    try {
      glyph = convert(ch, "UTF-8", "CP932");
    } catch (const std::runtime_error& e) {
      throw std::runtime_error("toShiftJis: no CP932 glyph for \"" + std::string(ch) + "\" (" +
                               hexBytes(ch) + ") at byte offset " + std::to_string(i) + ": " +
                               e.what());
    }
    if (convert(glyph, "CP932", "UTF-8") != ch) {
      throw std::runtime_error("toShiftJis: \"" + std::string(ch) + "\" (" + hexBytes(ch) +
                               ") at byte offset " + std::to_string(i) + " becomes " +
                               hexBytes(glyph) + ", which reads back as \"" +
                               convert(glyph, "CP932", "UTF-8") + "\"");
    }
    out += glyph;
    i += len;
  }
  return out;
}

std::pair<std::string, std::string> splitAtColumn(const std::string& utf8, int columns) {
  std::size_t cut = 0;
  std::size_t used = 0;
  while (cut < utf8.size()) {
    const std::size_t len = utf8Length(static_cast<unsigned char>(utf8[cut]));
    used += toShiftJis(utf8.substr(cut, len)).size();
    // Leaves before cut moves, so a glyph is never split: "ああ" in 3 columns uses 2, then 4, and
    // cut stays after the first.
    if (used > static_cast<std::size_t>(columns)) break;
    cut += len;
  }
  return {utf8.substr(0, cut), utf8.substr(cut)};
}

std::string fromShiftJis(std::string_view sjis) {
  try {
    return convert(sjis, "CP932", "UTF-8");
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(std::string("fromShiftJis: ") + e.what());
  }
}

}  // namespace rdtest
