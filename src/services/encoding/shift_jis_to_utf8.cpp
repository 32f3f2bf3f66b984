#include <cstdint>
#include <cstring>

#include "services/encoding/cp932_tables.hpp"
#include "services/encoding/encoding.hpp"

namespace retinadiag {
namespace {

constexpr cp932::Utf8Glyph kReplacement{3, {0xEF, 0xBF, 0xBD}};

// The glyph's UTF-8 bytes at `out`: all three bytes of the table entry are
// stored at once, as there is room for three bytes out for each byte in.
char* put(char* out, const cp932::Utf8Glyph& glyph) {
  const cp932::Utf8Glyph& shown = glyph.length == 0 ? kReplacement : glyph;
  std::memcpy(out, shown.bytes, sizeof shown.bytes);
  return out + shown.length;
}

// The bytes below 0x80 from `from` on, eight at a time where they come in
// eights; returns the first that is not.
const char* skipAscii(const char* from, const char* end) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  for (; end - from >= 8; from += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, from, sizeof eight);
    if (eight & kHighBits) break;
  }
  while (from != end && static_cast<unsigned char>(*from) < 0x80) ++from;
  return from;
}

}  // namespace

std::size_t shiftJisToUtf8(std::string_view shiftJis, char* out) {
  char* const start = out;
  const char* in = shiftJis.data();
  const char* const end = in + shiftJis.size();
  while (in != end) {
    // Runs below 0x80 (text, controls, sequences) are copied whole.
    const char* ascii = skipAscii(in, end);
    if (ascii != in) {
      std::memcpy(out, in, static_cast<std::size_t>(ascii - in));
      out += ascii - in;
      in = ascii;
      continue;
    }
    auto b = static_cast<unsigned char>(*in);
    if (isLeadByte(b) && end - in >= 2) {
      auto trail = static_cast<unsigned char>(in[1]);
      if (isTrailByte(trail)) {
        out = put(out, cp932::kTwoBytes[cp932::leadRow(b)][trail]);
        in += 2;
        continue;
      }
    }
    out = put(out, cp932::kSingleBytes[b]);
    ++in;
  }
  return static_cast<std::size_t>(out - start);
}

}  // namespace retinadiag
