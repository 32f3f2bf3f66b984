#include "services/terminal/screen_writer.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "services/encoding/cp932_tables.hpp"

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

// Eight bytes at a time where they come in eights.
bool allBelow0x80(std::string_view bytes) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, bytes.data() + i, sizeof eight);
    if (eight & kHighBits) return false;
  }
  for (; i < bytes.size(); ++i)
    if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
  return true;
}

}  // namespace

void ScreenWriter::send(std::string_view bytes) {
  if (encoding_ == TerminalEncoding::ShiftJis) {
    sink_.write(bytes);
    return;
  }
  std::string_view input = bytes;
  // Sequences, numbers and echoes are all below 0x80: they go out as sent.
  if (carry_.empty() && allBelow0x80(bytes)) {
    sink_.write(bytes);
    return;
  }
  if (!carry_.empty()) {
    joined_.assign(carry_).append(bytes);
    carry_.clear();
    input = joined_;
  }
  char* out = convert(input);
  if (out != out_.get()) sink_.write({out_.get(), static_cast<std::size_t>(out - out_.get())});
}

void ScreenWriter::sendKeepable(std::string_view bytes) {
  const std::string* text =
      encoding_ == TerminalEncoding::Utf8 && carry_.empty() ? converted(bytes) : nullptr;
  if (text)
    sink_.write(*text);
  else
    send(bytes);
}

const std::string* ScreenWriter::converted(std::string_view text) {
  std::string* kept = kept_.find(text);
  if (kept == nullptr || !kept->empty()) return kept;
  char* out = convert(text);
  if (!carry_.empty()) {
    // It ends in a lead byte, which waits for its trail byte: sent as it
    // comes, never kept (the console sends whole glyphs).
    carry_.clear();
    return nullptr;
  }
  kept->assign(out_.get(), out);
  return kept;
}

char* ScreenWriter::convert(std::string_view input) {
  // At most 3 bytes out for one byte in: U+FFFD.
  std::size_t most = input.size() * 3;
  if (most > outSize_) {
    outSize_ = std::max(most, 2 * outSize_);
    out_ = std::unique_ptr<char[]>(new char[outSize_]);
  }
  char* out = out_.get();
  const std::size_t size = input.size();
  for (std::size_t i = 0; i < size;) {
    // Runs below 0x80 (text, controls, sequences) are copied whole.
    std::size_t ascii = i;
    while (ascii < size && static_cast<unsigned char>(input[ascii]) < 0x80) ++ascii;
    if (ascii > i) {
      std::memcpy(out, input.data() + i, ascii - i);
      out += ascii - i;
      i = ascii;
      continue;
    }
    auto b = static_cast<unsigned char>(input[i]);
    if (isLeadByte(b)) {
      if (i + 1 == size) {
        carry_.assign(1, input[i]);
        break;
      }
      auto trail = static_cast<unsigned char>(input[i + 1]);
      if (isTrailByte(trail)) {
        out = put(out, cp932::kTwoBytes[cp932::leadRow(b)][trail]);
        i += 2;
        continue;
      }
    }
    out = put(out, cp932::kSingleBytes[b]);
    ++i;
  }
  return out;
}

}  // namespace retinadiag
