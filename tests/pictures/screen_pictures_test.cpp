// The pictures of the screens: drawn true to the emulated terminal, and the
// ones in docs/screens are those the program draws today.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "pictures/screen_svg.hpp"
#include "support/file_bytes.hpp"
#include "support/program_run.hpp"
#include "support/shipped_texts.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

TEST(ScreenSvg, CellsAsTheyShow) {
  struct Case {
    const char* why;
    std::string output;    // terminal output, UTF-8
    std::string expected;  // a part of the picture
  } cases[] = {
      {"every glyph at its own cell: a wide one takes two, the narrow one after it starts in "
       "the third, whether or not the renderer stretches a run to a length",
       "\xef\xbe\x8fあa",  // half-width katakana MA, a wide glyph, a narrow one
       "<text y=\"15\"><tspan x=\"0\">\xef\xbe\x8f</tspan><tspan x=\"10\">あ</tspan>"
       "<tspan x=\"30\">a</tspan></text>"},
      {"the highlight of the agreement table: magenta, blinking", "\x1b[5;35m0.7",
       "<text y=\"15\" fill=\"#c0c\" class=\"blink\"><tspan x=\"0\">0</tspan><tspan "
       "x=\"10\">.</tspan><tspan x=\"20\">7</tspan></text>"},
      {"a blank ends a run; a row and column of its own", "ab\x1b[2;5Hc",
       "<text y=\"35\"><tspan x=\"40\">c</tspan></text>"},
      {"a background colour, blanks included", "\x1b[43m  ",
       "<rect x=\"0\" y=\"0\" width=\"20\" height=\"20\" fill=\"#cc0\"/>"},
      {"a wide glyph on a background colour: both its cells coloured", "\x1b[43mあ",
       "<rect x=\"0\" y=\"0\" width=\"20\" height=\"20\" fill=\"#cc0\"/>"},
      {"reverse video: the default colours swapped", "\x1b[7mx",
       "<rect x=\"0\" y=\"0\" width=\"10\" height=\"20\" fill=\"#ddd\"/>\n"
       "<text y=\"15\" fill=\"#000\"><tspan x=\"0\">x</tspan></text>"},
      {"XML's own characters escaped", "<&>",
       ">&lt;</tspan><tspan x=\"10\">&amp;</tspan><tspan x=\"20\">&gt;</tspan></text>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    rdtest::VtermScreen screen;
    screen.feed(c.output);
    const std::string svg = rdtest::screenSvg(screen);
    EXPECT_NE(svg.find(c.expected), std::string::npos) << svg;
  }
}

// Regenerate with scripts/render-screens.sh after a change to a screen.
TEST(ScreenPictures, CommittedPicturesAreCurrent) {
  rdtest::TempDir dir;
  rdtest::RunOptions o;
  o.program = RETINADIAG_SCREEN_PICTURES;
  o.args = {RETINADIAG_SOURCE_DIR "/data/retinadiag-texts.toml", dir.path().string()};
  rdtest::RunResult r = rdtest::runChild("", o);
  ASSERT_TRUE(r.status.exitedWith(0)) << r.describe();

  const fs::path committed = RETINADIAG_SOURCE_DIR "/docs/screens";
  std::set<std::string> drawn, kept;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    drawn.insert(entry.path().filename().string());
  for (const auto& entry : fs::directory_iterator(committed))
    kept.insert(entry.path().filename().string());
  EXPECT_EQ(drawn, kept);
  for (const std::string& name : drawn) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(rdtest::fileBytes(dir.path() / name) == rdtest::fileBytes(committed / name))
        << "docs/screens/" << name << " is not what the program draws now";
  }
}

// A translator sees every text of the file in place: each one, replaced by a
// marker of its own, shows in some picture. The record keys' names are never
// shown on a screen.
TEST(ScreenPictures, EveryTextOfTheFileIsShown) {
  rdtest::TempDir dir;
  const fs::path file = dir.path() / "marked.toml";
  std::vector<std::pair<std::string, std::string>> marks;  // name, marker
  {
    std::istringstream shipped(rdtest::shippedFile());
    std::ofstream marked(file);
    for (std::string line; std::getline(shipped, line);) {
      const std::size_t eq = line.find(" = \"");
      if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
      const std::string name = line.substr(0, eq);
      std::string marker = "@";
      marker += std::to_string(marks.size());
      marker += '@';
      const bool shown = name.rfind("store.", 0) != 0;
      marked << name << " = \"" << (shown ? marker : name) << "\"\n";
      if (shown) marks.emplace_back(name, marker);
    }
  }
  ASSERT_GT(marks.size(), 10u);
  rdtest::RunOptions o;
  o.program = RETINADIAG_SCREEN_PICTURES;
  o.args = {file.string(), (dir.path() / "out").string()};
  rdtest::RunResult r = rdtest::runChild("", o);
  ASSERT_TRUE(r.status.exitedWith(0)) << r.describe();

  // The glyphs of all pictures, one line per run.
  std::string shown;
  for (const auto& entry : fs::directory_iterator(dir.path() / "out")) {
    if (entry.path().extension() != ".svg") continue;
    const std::string svg = rdtest::fileBytes(entry.path());
    bool inTag = false;
    for (char c : svg) {
      if (c == '<') inTag = true;
      if (!inTag) shown += c;
      if (c == '>') inTag = false;
    }
    shown += '\n';
  }
  for (const auto& [name, marker] : marks) {
    SCOPED_TRACE(name);
    EXPECT_NE(shown.find(marker), std::string::npos) << name << " shows in no picture";
  }
}

// A translator's faulty file is refused with its line, as the program does.
TEST(ScreenPictures, FaultyTextsFileIsNamed) {
  rdtest::TempDir dir;
  const fs::path file = dir.path() / "texts.toml";
  std::ofstream(file) << "no text here\n";
  rdtest::RunOptions o;
  o.program = RETINADIAG_SCREEN_PICTURES;
  o.args = {file.string(), (dir.path() / "out").string()};
  rdtest::RunResult r = rdtest::runChild("", o);
  EXPECT_TRUE(r.status.exitedWith(1)) << r.describe();
  EXPECT_NE(r.err.find(file.string() + ":1:"), std::string::npos) << r.describe();
}

}  // namespace
