// cp932_tables OUTPUT: asks glibc iconv's CP932 for every code and writes
// OUTPUT, a C++ source file with the tables that
// src/services/encoding/cp932_tables.hpp declares:
//   - every single byte and every pair of a lead byte and any second byte,
//     as the UTF-8 of the one character iconv makes of exactly those bytes;
//   - every Unicode character that iconv turns into a code, with that code.
// A character that iconv drops (nothing comes out) has no code. A code that
// iconv turns into more than one character, or into one past
// the BMP, cannot be held by the tables and stops the build with a message.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "iconv_conversion.hpp"
// The rows of lead bytes are those the encoding library's lookup counts.
#include "services/encoding/encoding.hpp"

namespace {

std::string hex(std::string_view bytes) {
  std::string s;
  char digits[8];
  for (char b : bytes) {
    std::snprintf(digits, sizeof digits, "%s0x%02X", s.empty() ? "" : ", ",
                  static_cast<unsigned>(static_cast<unsigned char>(b)));
    s += digits;
  }
  return s;
}

std::string codePoint(char32_t c) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(c));
  return digits;
}

// One entry of the UTF-8 tables: {length, {bytes}}, or {} for no glyph.
std::string utf8Entry(const Conversion& toUtf8, std::string_view code) {
  std::optional<std::string> utf8 = toUtf8(code);
  if (!utf8) return "{}";
  if (utf8->empty() || utf8->size() > 3 ||
      (static_cast<unsigned char>((*utf8)[0]) < 0x80) != (utf8->size() == 1))
    throw std::runtime_error("CP932 code " + hex(code) +
                             " is not one character of the BMP in UTF-8 (" + hex(*utf8) + ")");
  return std::string("{").append(std::to_string(utf8->size())).append(", {").append(hex(*utf8)) +
         "}}";
}

void write(std::ostream& out) {
  Conversion toUtf8("CP932", "UTF-8");
  Conversion toCp932("UTF-32LE", "CP932");
  out << "// Made by tools/cp932_tables from glibc iconv's CP932 at build time.\n"
         "#include \"services/encoding/cp932_tables.hpp\"\n\n"
         "namespace retinadiag::cp932 {\n\n"
         "const Utf8Glyph kSingleBytes[256] = {\n";
  for (int b = 0; b < 256; ++b)
    out << "    " << utf8Entry(toUtf8, std::string(1, static_cast<char>(b))) << ",  // "
        << hex(std::string(1, static_cast<char>(b))) << "\n";
  out << "};\n\nconst Utf8Glyph kTwoBytes[kLeadBytes][256] = {\n";
  for (int lead = 0; lead < 256; ++lead) {
    if (!retinadiag::isLeadByte(static_cast<unsigned char>(lead))) continue;
    out << "    {  // lead byte " << hex(std::string(1, static_cast<char>(lead))) << "\n";
    for (int trail = 0; trail < 256; ++trail) {
      const char code[] = {static_cast<char>(lead), static_cast<char>(trail)};
      out << "        " << utf8Entry(toUtf8, {code, 2}) << ",\n";
    }
    out << "    },\n";
  }
  out << "};\n\nconst Code kCodes[] = {\n";
  std::size_t count = 0;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;  // no character
    std::optional<std::string> code = toCp932(utf32Of(c));
    // iconv drops some characters (the tags from U+E0000) without a word:
    // nothing comes out, so they have no code either.
    if (!code || code->empty()) continue;
    if (code->size() > 2)
      throw std::runtime_error("U+" + codePoint(c) + " is not one CP932 code (" + hex(*code) + ")");
    out << "    {0x" << std::hex << static_cast<unsigned>(c) << std::dec << ", " << code->size()
        << ", {" << hex(*code) << "}},\n";
    ++count;
  }
  out << "};\n\nconst std::size_t kCodeCount = " << count
      << ";\n\n}  // namespace retinadiag::cp932\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: cp932_tables OUTPUT\n";
    return 2;
  }
  try {
    std::ofstream out(argv[1], std::ios::binary);
    if (!out) throw std::runtime_error(std::string(argv[1]) + ": cannot be written");
    write(out);
    out.close();
    if (!out) throw std::runtime_error(std::string(argv[1]) + ": cannot be written");
  } catch (const std::exception& error) {
    std::cerr << "cp932_tables: " << error.what() << "\n";
    std::remove(argv[1]);
    return 1;
  }
}
