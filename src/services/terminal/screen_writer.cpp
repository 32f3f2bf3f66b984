#include "services/terminal/screen_writer.hpp"

#include <algorithm>
#include <charconv>

namespace retinadiag {
namespace {

constexpr std::string_view kWhiteStar = "\x81\x99";  // ☆
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool isParameterByte(char b) {
  return b >= 0x30 && b <= 0x3F;
}
bool isIntermediateByte(char b) {
  return b >= 0x20 && b <= 0x2F;
}
bool isFinalByte(char b) {
  return b >= 0x40 && b <= 0x7E;
}

// The numbers of "r;c", with 0 for an empty or missing one.
int parameter(std::string_view parameters, int index) {
  for (int i = 0; i < index; ++i) {
    auto semicolon = parameters.find(';');
    if (semicolon == std::string_view::npos) return 0;
    parameters.remove_prefix(semicolon + 1);
  }
  int value = 0;
  std::from_chars(parameters.data(), parameters.data() + parameters.size(), value);
  return value;
}

}  // namespace

// What the bytes at one place of a send are to the terminal.
struct ScreenWriter::Piece {
  enum class Kind { Glyph, Control, Sequence, Escape, Incomplete };
  Kind kind{};
  std::size_t length = 0;   // bytes it takes
  std::string_view text{};  // Glyph: what the terminal is sent
  int width = 0;            // Glyph: its columns
  bool star = false;
  std::string_view parameters{};  // Sequence
  char final = 0;                 // Sequence: 0 when a byte that is no final byte cut it short
};

ScreenWriter::Piece ScreenWriter::piece(std::string_view input, std::size_t i) const {
  using Kind = Piece::Kind;
  const std::size_t size = input.size();
  const auto b = static_cast<unsigned char>(input[i]);
  if (b >= 0x20 && b < 0x7F) return {Kind::Glyph, 1, input.substr(i, 1), 1};
  if (b == 0x1B) {
    if (i + 1 >= size) return {Kind::Incomplete, size - i};
    if (input[i + 1] != '[') return {Kind::Escape, 2};
    std::size_t j = i + 2;
    while (j < size && isParameterByte(input[j])) ++j;
    std::size_t parametersEnd = j;
    while (j < size && isIntermediateByte(input[j])) ++j;
    if (j >= size) return {Kind::Incomplete, size - i};
    Piece p{Kind::Sequence, j - i};
    p.parameters = input.substr(i + 2, parametersEnd - i - 2);
    if (isFinalByte(input[j])) {
      p.final = input[j];
      ++p.length;
    }
    return p;
  }
  if (b < 0x20 || b == 0x7F) return {Kind::Control, 1};
  std::size_t length = 1;
  if (isLeadByte(b)) {
    if (i + 1 >= size) return {Kind::Incomplete, 1};
    if (isTrailByte(static_cast<unsigned char>(input[i + 1]))) length = 2;
  }
  std::string_view code = input.substr(i, length);
  if (encoding_ == TerminalEncoding::ShiftJis)
    return {Kind::Glyph, length, code, static_cast<int>(length)};
  std::string_view text = glyphToUtf8(code);
  if (text.empty()) return {Kind::Glyph, length, kReplacement, 1};
  Piece p{Kind::Glyph, length, text, static_cast<int>(length)};
  p.star = code == kWhiteStar;
  return p;
}

void ScreenWriter::send(std::string_view bytes) {
  std::string_view input = bytes;
  if (!carry_.empty()) {
    joined_.assign(carry_).append(bytes);
    carry_.clear();
    input = joined_;
  }
  // At most 5 bytes out for one byte in: U+FFFD after a wrap's CR LF, or a
  // star (2 bytes) that becomes CR LF, 3 bytes and ESC [ n G.
  std::size_t most = input.size() * 5;
  if (most > outSize_) {
    outSize_ = std::max(most, 2 * outSize_);
    out_ = std::make_unique_for_overwrite<char[]>(outSize_);
  }
  char* const start = out_.get();
  char* out = start;
  if (const Converted* text = input.data() == bytes.data() ? converted(input) : nullptr) {
    sendConverted(*text, out);
  } else {
    std::size_t took = convert(input, out);
    if (took < input.size()) carry_.assign(input.substr(took));
  }
  if (out != start) sink_.write({start, static_cast<std::size_t>(out - start)});
}

std::size_t ScreenWriter::convert(std::string_view input, char*& out) {
  for (std::size_t i = 0; i < input.size();) {
    // Most bytes sent one by one are printable ASCII: a glyph each.
    if (auto b = static_cast<unsigned char>(input[i]); b >= 0x20 && b < 0x7F) {
      out = glyph(out, input.substr(i, 1), 1, false);
      ++i;
      continue;
    }
    Piece p = piece(input, i);
    switch (p.kind) {
      case Piece::Kind::Incomplete:
        return i;
      case Piece::Kind::Glyph:
        out = glyph(out, p.text, p.width, p.star);
        break;
      case Piece::Kind::Control:
        *out++ = input[i];
        control(static_cast<unsigned char>(input[i]));
        break;
      case Piece::Kind::Escape:
        out = std::copy_n(input.data() + i, 2, out);
        break;
      case Piece::Kind::Sequence:
        if (p.final) sequence(p.parameters, p.final);
        out = std::copy_n(input.data() + i, p.length, out);
        if (p.final == 'M') {
          *out++ = '\r';
          control('\r');
        }
        break;
    }
    i += p.length;
  }
  return input.size();
}

const ScreenWriter::Converted* ScreenWriter::converted(std::string_view text) {
  // Short texts (a key's echo, a number, a sequence) cost no more to convert
  // than to look up.
  if (text.size() < 32) return nullptr;
  auto found = kept_.find(text.data());
  if (found != kept_.end() && found->second.text == text) return &found->second;
  // The program's own texts are a few dozen; texts made as it goes (a
  // repeated entry) are let go of all together before they could pile up.
  if (found == kept_.end() && kept_.size() == 256) kept_.clear();
  Converted& kept = kept_[text.data()];
  kept.text.assign(text);
  kept.sent.clear();
  kept.runs.clear();
  auto runOfGlyphs = [&kept] {
    return !kept.runs.empty() && kept.runs.back().sentTo > kept.runs.back().sentFrom;
  };
  for (std::size_t i = 0; i < text.size();) {
    Piece p = piece(text, i);
    // A star moves the cursor after it: it is converted each time.
    if (p.kind == Piece::Kind::Glyph && !p.star) {
      if (!runOfGlyphs()) kept.runs.push_back({i, i, kept.sent.size(), kept.sent.size(), 0, 0});
      Run& run = kept.runs.back();
      kept.sent.append(p.text);
      run.to = i + p.length;
      run.sentTo = kept.sent.size();
      run.width += p.width;
      run.lastWidth = p.width;
    } else {
      if (kept.runs.empty() || runOfGlyphs()) kept.runs.push_back({i, i, 0, 0, 0, 0});
      kept.runs.back().to = i + p.length;
    }
    i += p.length;
  }
  return &kept;
}

// A run of glyphs that fits in the row goes out as it is: no wrap comes
// before or inside it, so each glyph would have been sent as it stands.
void ScreenWriter::sendConverted(const Converted& text, char*& out) {
  for (const Run& run : text.runs) {
    if (run.sentTo > run.sentFrom && !pendingWrap_ && column_ + run.width - 1 <= kColumns) {
      out = std::copy(text.sent.begin() + static_cast<std::ptrdiff_t>(run.sentFrom),
                      text.sent.begin() + static_cast<std::ptrdiff_t>(run.sentTo), out);
      column_ += run.width - run.lastWidth;
      advance(run.lastWidth);
      continue;
    }
    std::string_view bytes = std::string_view(text.text).substr(run.from, run.to - run.from);
    std::size_t took = convert(bytes, out);
    if (took < bytes.size()) carry_.assign(bytes.substr(took));  // only the last run can
  }
}

char* ScreenWriter::glyph(char* out, std::string_view text, int width, bool star) {
  // The screens wrap after column 80. Sent as CR LF, the wrap comes out the
  // same on an 80-column terminal, which would wrap by itself, and on a
  // wider one, which would not. A two-column glyph never starts in column
  // 80; nor does a star end there, where one kind of terminal would leave the
  // wrap pending and the other not.
  if (pendingWrap_ || column_ + width - 1 > kColumns || (star && column_ + width - 1 == kColumns)) {
    *out++ = '\r';
    *out++ = '\n';
    control('\r');
    control('\n');
  }
  for (char b : text) *out++ = b;
  advance(width);
  if (star) {
    *out++ = '\x1b';
    *out++ = '[';
    out = std::to_chars(out, out + 2, column_).ptr;
    *out++ = 'G';
  }
  return out;
}

// The glyph fits in the row: see glyph().
void ScreenWriter::advance(int width) {
  if (column_ + width - 1 >= kColumns) {
    column_ = kColumns;
    pendingWrap_ = true;
  } else {
    column_ += width;
  }
}

void ScreenWriter::control(unsigned char byte) {
  switch (byte) {
    case '\r':
      column_ = 1;
      pendingWrap_ = false;
      break;
    case '\n':
      pendingWrap_ = false;
      break;
    case '\b':
      pendingWrap_ = false;
      if (column_ > 1) --column_;
      break;
    case '\t':
      pendingWrap_ = false;
      column_ = std::min(kColumns, ((column_ - 1) / 8 + 1) * 8 + 1);
      break;
    default:
      break;
  }
}

void ScreenWriter::sequence(std::string_view parameters, char final) {
  auto clamp = [](int value, int high) { return std::clamp(value, 1, high); };
  switch (final) {
    case 'H':
      column_ = clamp(parameter(parameters, 1), kColumns);
      pendingWrap_ = false;
      break;
    case 'A':
      pendingWrap_ = false;
      break;
    case 'G':
      column_ = clamp(parameter(parameters, 0), kColumns);
      pendingWrap_ = false;
      break;
    case 'M':
      pendingWrap_ = false;
      break;
    default:
      break;
  }
}

}  // namespace retinadiag
