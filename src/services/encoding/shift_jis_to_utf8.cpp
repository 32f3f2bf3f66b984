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

}  // namespace

std::size_t shiftJisToUtf8(std::string_view shiftJis, char* out) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  char* const start = out;
  const auto* in = reinterpret_cast<const unsigned char*>(shiftJis.data());
  const auto* const end = in + shiftJis.size();
  while (in != end) {
    // Bytes below 0x80 (text, controls, sequences) pass as they are, eight
    // at a time where eight come together.
    if (end - in >= 8) {
      std::uint64_t eight;
      std::memcpy(&eight, in, sizeof eight);
      if ((eight & kHighBits) == 0) {
        std::memcpy(out, &eight, sizeof eight);
        in += 8;
        out += 8;
        continue;
      }
    }
    const unsigned char b = *in;
    if (b < 0x80) {
      *out++ = static_cast<char>(b);
      ++in;
    } else if (isLeadByte(b) && end - in >= 2 && isTrailByte(in[1])) {
      out = put(out, cp932::kTwoBytes[cp932::leadRow(b)][in[1]]);
      in += 2;
    } else {
      out = put(out, cp932::kSingleBytes[b]);
      ++in;
    }
  }
  return static_cast<std::size_t>(out - start);
}

}  // namespace retinadiag
