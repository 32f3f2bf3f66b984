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

void ScreenWriter::send(std::string_view bytes) {
  std::string input = std::move(carry_);
  carry_.clear();
  input.append(bytes);
  std::string out;
  std::size_t i = 0;
  while (i < input.size()) {
    auto b = static_cast<unsigned char>(input[i]);
    if (b == 0x1B) {
      if (i + 1 >= input.size()) break;  // keep ESC for the next send
      if (input[i + 1] != '[') {
        out.append(input, i, 2);
        i += 2;
        continue;
      }
      std::size_t j = i + 2;
      while (j < input.size() && isParameterByte(input[j])) ++j;
      std::size_t parametersEnd = j;
      while (j < input.size() && isIntermediateByte(input[j])) ++j;
      if (j >= input.size()) break;  // incomplete: keep it for the next send
      char final = input[j];
      if (isFinalByte(final)) {
        sequence(std::string_view(input).substr(i + 2, parametersEnd - i - 2), final);
        ++j;
      }
      out.append(input, i, j - i);
      if (final == 'M') {
        out += '\r';
        control('\r');
      }
      i = j;
    } else if (b < 0x20 || b == 0x7F) {
      out += static_cast<char>(b);
      control(b);
      ++i;
    } else if (isLeadByte(b)) {
      if (i + 1 >= input.size()) break;  // keep the lead byte for its trail byte
      bool pair = isTrailByte(static_cast<unsigned char>(input[i + 1]));
      glyph(std::string_view(input).substr(i, pair ? 2 : 1), out);
      i += pair ? 2 : 1;
    } else {
      glyph(std::string_view(input).substr(i, 1), out);
      ++i;
    }
  }
  carry_ = input.substr(i);
  if (!out.empty()) sink_.write(out);
}

void ScreenWriter::glyph(std::string_view bytes, std::string& out) {
  std::string text(bytes);
  int width = static_cast<int>(bytes.size());
  bool star = false;
  if (encoding_ == TerminalEncoding::Utf8) {
    text = glyphToUtf8(bytes);
    if (text.empty()) {
      text = kReplacement;
      width = 1;
    }
    star = bytes == kWhiteStar;
  }
  // The screens wrap after column 80. Sent as CR LF, the wrap comes out the
  // same on an 80-column terminal, which would wrap by itself, and on a
  // wider one, which would not. A two-column glyph never starts in column
  // 80; nor does a star end there, where one kind of terminal would leave the
  // wrap pending and the other not.
  if (pendingWrap_ || column_ + width - 1 > kColumns || (star && column_ + width - 1 == kColumns)) {
    out += "\r\n";
    control('\r');
    control('\n');
  }
  out += text;
  advance(width);
  if (star) out += "\x1b[" + std::to_string(column_) + 'G';
}

// The glyph fits in the row: see glyph().
void ScreenWriter::advance(int width) {
  lastGlyph_ = {row_ + scrolled_, column_};
  lastGlyphWidth_ = width;
  if (column_ + width - 1 >= kColumns) {
    column_ = kColumns;
    pendingWrap_ = true;
  } else {
    column_ += width;
  }
}

void ScreenWriter::lineFeed() {
  if (row_ < kRows)
    ++row_;
  else
    ++scrolled_;
}

void ScreenWriter::control(unsigned char byte) {
  switch (byte) {
    case '\r':
      column_ = 1;
      pendingWrap_ = false;
      break;
    case '\n':
      lineFeed();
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
      row_ = clamp(parameter(parameters, 0), kRows);
      column_ = clamp(parameter(parameters, 1), kColumns);
      pendingWrap_ = false;
      break;
    case 'A':
      row_ = std::max(1, row_ - std::max(1, parameter(parameters, 0)));
      pendingWrap_ = false;
      break;
    case 'G':
      column_ = clamp(parameter(parameters, 0), kColumns);
      pendingWrap_ = false;
      break;
    case 'M':
      pendingWrap_ = false;
      break;
    case 'm':
      attributes_ = "\x1b[" + std::string(parameters) + 'm';
      break;
    default:
      break;
  }
}

}  // namespace retinadiag
