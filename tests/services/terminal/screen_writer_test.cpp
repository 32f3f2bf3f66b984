// The terminal boundary of the output: Shift-JIS passes unchanged to a
// Shift-JIS terminal and becomes UTF-8 elsewhere, glyph by glyph.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "in_process/in_process.hpp"
#include "services/terminal/screen_writer.hpp"
#include "support/program_run.hpp"
#include "support/shift_jis.hpp"
#include "support/vterm_screen.hpp"

namespace {

using namespace retinadiag;
using rdtest::CollectedOutput;
using rdtest::toShiftJis;

std::string utf8Of(const std::vector<std::string>& writes) {
  CollectedOutput out;
  ScreenWriter writer(out, TerminalEncoding::Utf8);
  for (const std::string& s : writes) writer.write(s);
  writer.flush();
  return out.bytes();
}

// Each write is converted on its own: the screen picture hands over whole
// glyphs.
TEST(ScreenWriter, ConvertsGlyphsAndKeepsControls) {
  struct Case {
    const char* why;
    std::vector<std::string> writes;
    std::string utf8;
  };
  const Case cases[] = {
      {"ASCII, tilde and backslash stay as they are", {"a~\\b"}, "a~\\b"},
      {"two-byte and half-width glyphs", {toShiftJis("網膜ｷｰ･")}, "網膜ｷｰ･"},
      {"control bytes and sequences unchanged",
       {"\x1b[5;35m\r\n\t\a\x1b[2J\x1b[H"},
       "\x1b[5;35m\r\n\t\a\x1b[2J\x1b[H"},
      {"eight bytes below 0x80, then a glyph, then fewer than eight",
       {"\x1b[10;12H" + toShiftJis("網") + "abc"},
       "\x1b[10;12H網abc"},
      {"bytes that start no glyph become U+FFFD", {"\x80\xa0\xfd"}, "\uFFFD\uFFFD\uFFFD"},
      {"a lead byte with a bad trail byte: U+FFFD, then the byte", {"\x81\x0d"}, "\uFFFD\r"},
      {"a lead byte ending a write is no glyph", {toShiftJis("a網").substr(0, 2), "b"}, "a\uFFFDb"},
      {"an empty write sends nothing", {""}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(rdtest::printable(utf8Of(c.writes)), rdtest::printable(c.utf8));
  }
}

TEST(ScreenWriter, ShiftJisTerminalGetsTheBytesUnchanged) {
  CollectedOutput out;
  ScreenWriter writer(out, TerminalEncoding::ShiftJis);
  std::string bytes = toShiftJis("☆　網膜") + "\x1b[33m\x80";
  writer.write(bytes);
  writer.flush();
  EXPECT_EQ(out.bytes(), bytes);
}

// The terminal gets what is held in one write at each flush, and before a
// piece that would take what is held past the most the writer holds.
TEST(ScreenWriter, HoldsWhatIsSentUntilTheFlush) {
  struct CountedWrites : ByteSink {
    std::vector<std::string> writes;
    void write(std::string_view bytes) override { writes.emplace_back(bytes); }
  } out;
  ScreenWriter writer(out, TerminalEncoding::Utf8);
  const std::string glyphs = toShiftJis("網膜剥離");  // 8 bytes, 12 in UTF-8
  writer.writeAsIs("\x1b[2J");
  const std::uint64_t mark = writer.position();
  writer.write(glyphs);
  writer.write(glyphs);
  EXPECT_EQ(writer.heldSince(mark).value_or("(not held)"), "網膜剥離網膜剥離");
  EXPECT_TRUE(out.writes.empty());
  writer.flush();
  EXPECT_FALSE(writer.heldSince(mark));
  writer.flush();
  ASSERT_EQ(out.writes.size(), 1u);
  EXPECT_EQ(out.writes[0], "\x1b[2J網膜剥離網膜剥離");
  EXPECT_EQ(writer.position(), mark + 24);

  // What is held goes before a piece that might not fit (room for three
  // bytes out for each byte in): whole pieces in each write, none lost.
  out.writes.clear();
  const std::size_t pieces = ScreenWriter::kMostHeld / 12 + 1;
  for (std::size_t k = 0; k < pieces; ++k) writer.write(glyphs);
  writer.flush();
  ASSERT_EQ(out.writes.size(), 2u);
  EXPECT_EQ(out.writes[0].size() % 12, 0u);
  EXPECT_LE(out.writes[0].size(), ScreenWriter::kMostHeld);
  EXPECT_GT(out.writes[0].size() + 3 * glyphs.size(), ScreenWriter::kMostHeld);
  EXPECT_EQ(out.writes[0].size() + out.writes[1].size(), pieces * 12);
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
