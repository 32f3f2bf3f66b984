// The conversion tables against iconv's CP932, the source they were made
// from: every single byte, every pair of bytes and every Unicode character.
#include <iconv.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "services/encoding/encoding.hpp"
#include "support/design_texts.hpp"
#include "support/hex_bytes.hpp"
#include "support/japanese_locales.hpp"
#include "support/program_run.hpp"
#include "support/shift_jis.hpp"

namespace {

using namespace retinadiag;

class Iconv {
 public:
  Iconv(const char* from, const char* to) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
  }
  ~Iconv() { iconv_close(cd_); }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  // The whole input converted, or empty when any of it does not convert.
  std::string operator()(std::string_view input) const {
    char out[16];
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* outPtr = out;
    std::size_t outLeft = sizeof out;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd_, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
      return {};
    return std::string(out, static_cast<std::size_t>(outPtr - out));
  }

 private:
  iconv_t cd_;
};

// UTF-8 written out by hand, apart from the program's decoder.
std::string utf8Of(char32_t c) {
  std::string s;
  auto byte = [&s](char32_t b) { s += static_cast<char>(b); };
  if (c < 0x80) {
    byte(c);
  } else if (c < 0x800) {
    byte(0xC0 | c >> 6);
    byte(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    byte(0xE0 | c >> 12);
    byte(0x80 | (c >> 6 & 0x3F));
    byte(0x80 | (c & 0x3F));
  } else {
    byte(0xF0 | c >> 18);
    byte(0x80 | (c >> 12 & 0x3F));
    byte(0x80 | (c >> 6 & 0x3F));
    byte(0x80 | (c & 0x3F));
  }
  return s;
}

// How many characters a UTF-8 string holds (its bytes that start one).
int characters(std::string_view utf8) {
  int n = 0;
  for (char b : utf8) n += (static_cast<unsigned char>(b) & 0xC0) != 0x80;
  return n;
}

TEST(Cp932Tables, EveryByteAndPairOfBytesAsIconvReadsThem) {
  Iconv toUtf8("CP932", "UTF-8");
  int glyphs = 0;
  for (int first = 0; first < 256; ++first) {
    const std::string single(1, static_cast<char>(first));
    ASSERT_EQ(glyphToUtf8(single), toUtf8(single)) << rdtest::hexBytes(single);
    for (int second = 0; second < 256; ++second) {
      const std::string pair = single + static_cast<char>(second);
      // A pair is one glyph only where iconv makes one character of it.
      std::string expected = toUtf8(pair);
      if (characters(expected) != 1) expected.clear();
      ASSERT_EQ(rdtest::printable(glyphToUtf8(pair)), rdtest::printable(expected))
          << rdtest::hexBytes(pair);
      glyphs += !expected.empty();
    }
  }
  // The code page's two-byte glyphs, NEC and IBM extensions included.
  EXPECT_GT(glyphs, 7000);
}

TEST(Cp932Tables, EveryCharacterAsIconvWritesIt) {
  Iconv toCp932("UTF-8", "CP932");
  int coded = 0;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;  // surrogates have no UTF-8
    const std::string utf8 = utf8Of(c);
    const std::string expected = toCp932(utf8);
    ASSERT_EQ(rdtest::hexBytes(utf8ToGlyph(utf8)), rdtest::hexBytes(expected))
        << "U+" << std::hex << unsigned(c);
    coded += !expected.empty();
  }
  EXPECT_GT(coded, 7000);
}

TEST(Cp932Tables, OnlyOneWholeCharacterIsLookedUp) {
  struct Case {
    const char* why;
    std::string utf8;
  } cases[] = {
      {"nothing", ""},
      {"two characters", "ab"},
      {"a character cut short", std::string("\xE7\xB6\xB2", 2)},
      {"an overlong form of \"/\"", "\xC0\xAF"},
      {"a lone continuation byte", "\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(utf8ToGlyph(c.utf8), "");
  }
}

}  // namespace

namespace {

TEST(LocaleEncoding, ShiftJisLocaleGetsShiftJisAndAnyOtherUtf8) {
  const std::string prompt = rdtest::designText("TitlePromptText");
  rdtest::RunOptions other;
  other.env = {{"PATH", "/usr/bin:/bin"}, {"LANG", "C"}};
  auto ascii = rdtest::runChild("\x03", other);
  EXPECT_NE(ascii.out.find(prompt), std::string::npos)
      << "a locale that is not Shift-JIS gets UTF-8";

  rdtest::RunOptions sjis;
  sjis.env = rdtest::inLocale("ja_JP.SJIS");
  auto run = rdtest::runChild("\x03", sjis);
  EXPECT_NE(run.out.find(rdtest::toShiftJis(prompt)), std::string::npos)
      << rdtest::printable(run.out);
  EXPECT_EQ(run.out.find(prompt), std::string::npos);
  // Keys typed in Shift-JIS are read as such: a two-byte key is a visible key.
  auto keyed = rdtest::runChild(rdtest::toShiftJis("あ") + "\x03", sjis);
  EXPECT_NE(keyed.out.find(rdtest::toShiftJis(prompt) + rdtest::toShiftJis("あ")),
            std::string::npos)
      << rdtest::printable(keyed.out);
}

}  // namespace
