// The key decoder on arbitrary bytes, from a UTF-8 terminal or a Shift-JIS
// one as the first byte says. Besides crashes and sanitizer reports it checks
// that the keys do not depend on how the reads are split: read whole and read
// 1 to 8 bytes at a time (the first byte says how many), the bytes give the
// same keys, up to the end of the input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "in_process/in_process.hpp"
#include "services/terminal/key_decoder.hpp"

namespace {

using namespace retinadiag;

bool sameKey(const Key& a, const Key& b) {
  return a.kind == b.kind && a.glyph.view() == b.glyph.view() && a.byte == b.byte &&
         a.rows == b.rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const unsigned first = size > 0 ? data[0] : 0;
  const TerminalEncoding encoding = first % 2 ? TerminalEncoding::ShiftJis : TerminalEncoding::Utf8;
  rdtest::ScriptedKeys whole(bytes), split(bytes, 1 + first / 2 % 8);
  KeyDecoder wholeKeys(whole, encoding), splitKeys(split, encoding);
  for (;;) {
    const Key key = wholeKeys.next();
    if (!sameKey(key, splitKeys.next())) __builtin_trap();
    if (key.kind == Key::Kind::End) return 0;
  }
}
