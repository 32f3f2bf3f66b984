// The terminal boundary of the output: Shift-JIS passes unchanged to a
// Shift-JIS terminal and becomes UTF-8 elsewhere, glyph by glyph.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "in_process/in_process.hpp"
#include "services/terminal/screen_writer.hpp"
#include "support/design_texts.hpp"
#include "support/japanese_locales.hpp"
#include "support/program_run.hpp"
#include "support/shift_jis.hpp"
#include "support/vterm_screen.hpp"

namespace {

using namespace retinadiag;
using rdtest::CollectedOutput;
using rdtest::toShiftJis;

std::string utf8Of(const std::vector<std::string>& sends) {
  CollectedOutput out;
  ScreenWriter writer(out, TerminalEncoding::Utf8);
  for (const std::string& s : sends) writer.send(s);
  return out.bytes();
}

TEST(ScreenWriter, ConvertsGlyphsAndKeepsControls) {
  struct Case {
    const char* why;
    std::vector<std::string> sends;
    std::string utf8;
  };
  const Case cases[] = {
      {"ASCII, tilde and backslash stay as they are", {"a~\\b"}, "a~\\b"},
      {"two-byte and half-width glyphs", {toShiftJis("網膜ｷｰ･")}, "網膜ｷｰ･"},
      {"control bytes and sequences unchanged",
       {"\x1b[5;35m\r\n\t\a\x1b[2J\x1b[H"},
       "\x1b[5;35m\r\n\t\a\x1b[2J\x1b[H"},
      {"a lead byte at the end of one send waits for its trail byte",
       {toShiftJis("網").substr(0, 1), toShiftJis("網").substr(1)},
       "網"},
      {"ESC sent alone, then the rest of its sequence", {"\x1b", "[8M"}, "\x1b[8M"},
      {"a lead byte at the end of the last send is held", {toShiftJis("a網").substr(0, 2)}, "a"},
      {"bytes that start no glyph become U+FFFD", {"\x80\xa0\xfd"}, "\uFFFD\uFFFD\uFFFD"},
      {"a lead byte with a bad trail byte: U+FFFD, then the byte", {"\x81\x0d"}, "\uFFFD\r"},
      // A send below 0x80 goes out as it is, unless a lead byte waits before it.
      {"a held lead byte, then a control byte in the next send", {"\x81", "\x0d"}, "\uFFFD\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(rdtest::printable(utf8Of(c.sends)), rdtest::printable(c.utf8));
  }
}

TEST(ScreenWriter, ShiftJisTerminalGetsTheBytesUnchanged) {
  CollectedOutput out;
  ScreenWriter writer(out, TerminalEncoding::ShiftJis);
  std::string bytes = toShiftJis("☆　網膜") + "\x1b[33m\x80";
  writer.send(bytes);
  EXPECT_EQ(out.bytes(), bytes);
}

// A long keepable text is converted once and then sent from what was kept; one whose
// bytes change in place is converted anew, each time they change. It ends in
// "る", whose second byte could also start a glyph.
TEST(ScreenWriter, KeptTextIsConvertedAnewWhenItChanges) {
  CollectedOutput out;
  ScreenWriter writer(out, TerminalEncoding::Utf8);
  const std::string before = "視力差位で眼鏡を望む度合いは？両眼の視力差がある";
  std::string text = toShiftJis(before);
  for (const char* first : {"網", "膜", "網"}) {
    SCOPED_TRACE(first);
    writer.sendKeepable(text);
    writer.sendKeepable(text);
    EXPECT_EQ(out.bytes(), before + before);
    out.clear();
    text.replace(0, 2, toShiftJis(first));
    std::string after = rdtest::fromShiftJis(text);
    writer.sendKeepable(text);
    EXPECT_EQ(out.bytes(), after);
    out.clear();
    text = toShiftJis(before);
  }
  // One that ends in a lead byte is sent as it comes, however often: the
  // lead byte waits for the next send.
  std::string cut = toShiftJis(before + "網");
  cut.pop_back();
  for (int time = 0; time < 3; ++time) {
    writer.sendKeepable(cut);
    writer.send(toShiftJis("網").substr(1));
  }
  EXPECT_EQ(out.bytes(), before + "網" + before + "網" + before + "網");
}

// The same session, given to a Shift-JIS terminal, is the UTF-8 one's bytes
// before conversion: nothing but the encoding differs.
TEST(ScreenWriter, WholeSessionDiffersOnlyInEncoding) {
  std::string keys = "nn0.8.\n0.6.\n0.4.\n1.0.\n0.9.\n0.5.\npemo.\nnnbm.\n";
  std::string sjis = rdtest::runSession(keys, TerminalEncoding::ShiftJis).output;
  std::string utf8 = rdtest::runSession(keys, TerminalEncoding::Utf8).output;
  std::string converted = rdtest::fromShiftJis(sjis);
  // The UTF-8 session adds a column move after each star.
  std::string withoutMoves;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8.compare(i, 3, "\xe2\x98\x86") == 0) {
      withoutMoves += "\xe2\x98\x86";
      i += 3;
      if (utf8.compare(i, 2, "\x1b[") == 0) i = utf8.find('G', i);
      continue;
    }
    withoutMoves += utf8[i];
  }
  EXPECT_EQ(withoutMoves, converted);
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
