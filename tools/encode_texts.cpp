// encode_texts TEXTS HEADER: reads a texts file written in UTF-8 and writes a
// C++ header with one constant per text, holding the Shift-JIS (CP932) bytes
// the program sends.
//
// The texts file:
//   # a comment           ignored, as are empty lines
//   [TitlePromptText]     starts the text named kTitlePromptText
//   |  first line  |      one line of the text, between two bars; the lines
//   ||                    of a text are joined by CR LF, none follows the last
// Inside the bars every character stands for itself, except two marks for
// what an editor does not show: {TAB} is a TAB and {FWSP} a full-width space
// (U+3000); a raw TAB or full-width space, any other control character and
// any other "{" are refused. Each character must have a CP932 form that
// reads back as the same character (so "~" is 0x7E and "\" is 0x5C, while
// U+00A5 and U+203E are refused). Every fault is reported as file:line.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "iconv_conversion.hpp"
// A glyph's second byte follows the terminal's lead bytes.
#include "services/encoding/encoding.hpp"

namespace {

// A fault with the place it was found: file, or file:line.
struct Fault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What is wrong with one line; the reader adds file:line.
struct Refusal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

const Conversion& utf8ToUtf32() {
  static const Conversion c("UTF-8", "UTF-32LE");
  return c;
}
const Conversion& utf32ToUtf8() {
  static const Conversion c("UTF-32LE", "UTF-8");
  return c;
}
const Conversion& utf32ToCp932() {
  static const Conversion c("UTF-32LE", "CP932");
  return c;
}
const Conversion& cp932ToUtf32() {
  static const Conversion c("CP932", "UTF-32LE");
  return c;
}

// A code point as a reader finds it in the message: the character, then U+XXXX.
std::string shown(char32_t code) {
  char number[16];
  std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(code));
  if (code < 0x20 || code == 0x7F) return number;
  return "\"" + utf32ToUtf8()(utf32Of(code)).value_or("?") + "\" (" + number + ")";
}

std::u32string codesOf(std::string_view utf32) {
  std::u32string codes;
  for (std::size_t i = 0; i + 4 <= utf32.size(); i += 4) {
    char32_t code = 0;
    for (std::size_t b = 0; b < 4; ++b)
      code |= static_cast<char32_t>(static_cast<unsigned char>(utf32[i + b])) << (8 * b);
    codes.push_back(code);
  }
  return codes;
}

std::string cp932Of(char32_t code) {
  std::optional<std::string> bytes = utf32ToCp932()(utf32Of(code));
  if (!bytes) throw Refusal(shown(code) + " has no Shift-JIS (CP932) form");
  std::u32string back = codesOf(cp932ToUtf32()(*bytes).value_or(""));
  if (back != std::u32string(1, code))
    throw Refusal(shown(code) + " would come back from Shift-JIS as " +
                  (back.size() == 1 ? shown(back[0]) : "another text"));
  return *bytes;
}

// The Shift-JIS bytes of what stands between the bars of one line.
std::string encodeLine(std::string_view content) {
  static const std::vector<std::pair<std::u32string, char32_t>> kMarks = {{U"{TAB}", U'\t'},
                                                                          {U"{FWSP}", U'\u3000'}};
  std::optional<std::string> utf32 = utf8ToUtf32()(content);
  if (!utf32) throw Refusal("the line is not UTF-8");
  std::u32string line = codesOf(*utf32);
  std::string bytes;
  for (std::size_t i = 0; i < line.size();) {
    char32_t code = line[i];
    if (code == U'{') {
      bool marked = false;
      for (const auto& [mark, meaning] : kMarks) {
        if (line.compare(i, mark.size(), mark) != 0) continue;
        bytes += cp932Of(meaning);
        i += mark.size();
        marked = true;
        break;
      }
      if (!marked) throw Refusal("\"{\" begins neither {TAB} nor {FWSP}");
      continue;
    }
    if (code == U'\t') throw Refusal("a raw TAB; write it as {TAB}");
    if (code == U'\u3000') throw Refusal("a raw full-width space; write it as {FWSP}");
    if (code < 0x20 || code == 0x7F) throw Refusal("the control character " + shown(code));
    bytes += cp932Of(code);
    ++i;
  }
  return bytes;
}

bool isName(std::string_view name) {
  if (name.empty() || name[0] < 'A' || name[0] > 'Z') return false;
  for (char c : name)
    if (!(c >= 'A' && c <= 'Z') && !(c >= 'a' && c <= 'z') && !(c >= '0' && c <= '9')) return false;
  return true;
}

struct Text {
  std::string name;
  int line = 0;  // of its [Name]
  std::vector<std::string> lines;
};

std::vector<Text> readTexts(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Fault(path + ": cannot be read");
  std::vector<Text> texts;
  std::map<std::string, int> seen;
  std::string row;
  int number = 0;
  auto textless = [&] {
    if (!texts.empty() && texts.back().lines.empty())
      throw Fault(path + ":" + std::to_string(texts.back().line) + ": [" + texts.back().name +
                  "] has no line");
  };
  while (std::getline(in, row)) {
    ++number;
    try {
      if (row.empty() || row[0] == '#') continue;
      if (row[0] == '[') {
        textless();
        std::string name = row.size() > 2 ? row.substr(1, row.size() - 2) : "";
        if (row.back() != ']' || !isName(name))
          throw Refusal("a name is [ then a letter A to Z, letters and digits, then ]");
        if (auto [it, fresh] = seen.emplace(name, number); !fresh)
          throw Refusal("[" + name + "] again; the first is on line " + std::to_string(it->second));
        texts.push_back({name, number, {}});
        continue;
      }
      if (row.size() < 2 || row.front() != '|' || row.back() != '|')
        throw Refusal("a line of a text stands between two bars, |like this|");
      if (texts.empty()) throw Refusal("a line of a text before the first [Name]");
      texts.back().lines.push_back(encodeLine(std::string_view(row).substr(1, row.size() - 2)));
    } catch (const Refusal& refusal) {
      throw Fault(path + ":" + std::to_string(number) + ": " + refusal.what());
    }
  }
  textless();
  if (texts.empty()) throw Fault(path + ": has no text");
  return texts;
}

// A C++ string literal of the bytes: ASCII as itself, both bytes of a
// two-byte glyph and the half-width katakana in hex; a new literal begins
// after each CR LF.
std::string literal(const std::string& bytes) {
  std::string out = "    \"";
  bool hexBefore = false;
  bool trail = false;  // the byte is the second of a two-byte glyph
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto b = static_cast<unsigned char>(bytes[i]);
    bool hexDigit = (b >= '0' && b <= '9') || (b >= 'a' && b <= 'f') || (b >= 'A' && b <= 'F');
    if (hexBefore && hexDigit && !trail) out += "\" \"";  // "\x82" "A", not "\x82A"
    hexBefore = false;
    if (trail || b >= 0x80) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
      hexBefore = true;
      trail = !trail && retinadiag::isLeadByte(b);
    } else if (b == '\r') {
      out += "\\r";
    } else if (b == '\n') {
      out += "\\n";
      if (i + 1 < bytes.size()) out += "\"\n    \"";
    } else if (b == '\t') {
      out += "\\t";
    } else if (b == '"' || b == '\\') {
      out += '\\';
      out += static_cast<char>(b);
    } else {  // printable: readTexts refuses the other control bytes
      out += static_cast<char>(b);
    }
  }
  return out + "\"";
}

std::string header(const std::string& path, const std::vector<Text>& texts) {
  std::string file = path.substr(path.find_last_of('/') + 1);
  std::ostringstream out;
  out << "// Generated by encode_texts from " << file
      << ": the Shift-JIS bytes of each text.\n// Edit " << file << ", not this header.\n"
      << "#pragma once\n\n#include <string_view>\n\nnamespace retinadiag {\n";
  for (const Text& text : texts) {
    std::string bytes;
    for (std::size_t i = 0; i < text.lines.size(); ++i) bytes += (i ? "\r\n" : "") + text.lines[i];
    out << "\ninline constexpr std::string_view k" << text.name << " =\n"
        << literal(bytes) << ";\n";
  }
  out << "\n}  // namespace retinadiag\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: encode_texts TEXTS HEADER\n";
    return 2;
  }
  try {
    std::string out = header(argv[1], readTexts(argv[1]));
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    if (!(file << out) || !file.flush()) throw Fault(std::string(argv[2]) + ": cannot be written");
  } catch (const std::runtime_error& fault) {
    std::cerr << "encode_texts: " << fault.what() << "\n";
    return 1;
  }
  return 0;
}
