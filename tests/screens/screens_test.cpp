// The fixed screens as a UTF-8 terminal shows them: rows, columns, colours
// and blink, read back from a terminal emulator fed the program's output.
#include <gtest/gtest.h>

#include <string>

#include "in_process/in_process.hpp"
#include "support/design_texts.hpp"
#include "support/program_run.hpp"
#include "support/shift_jis.hpp"
#include "support/shipped_texts.hpp"
#include "support/vterm_screen.hpp"
#include "support/waiting_screen.hpp"

namespace {

using rdtest::designLine;
using rdtest::designText;
using rdtest::VtermScreen;

constexpr int kYellow = 3, kCyan = 6;

// "☆" (three bytes of UTF-8) at the start of a text.
const std::string kStar = designText("AnalysisKeyText").substr(0, 3);

TEST(TitleScreen, BoxAndPromptStandWhereDrawn) {
  VtermScreen s = rdtest::screenAfter("");
  EXPECT_EQ(s.rowText(1), "");
  EXPECT_EQ(s.rowText(2), "");
  // Line n of the box on row n + 2; the line of the star has a test of its own.
  for (int line = 1; line <= 13; ++line) {
    if (line == 5) continue;
    SCOPED_TRACE("line " + std::to_string(line));
    const std::string text = designLine("TitleBoxText", line);
    EXPECT_EQ(s.rowText(line + 2), text) << s.dump();
    if (!text.empty()) {
      EXPECT_EQ(s.cell(line + 2, 6).fg, -1);
    }
  }
  EXPECT_EQ(s.rowText(16), "");
  EXPECT_EQ(s.rowText(17), "");
  EXPECT_EQ(s.textAt(18, 1, 55), designText("TitlePromptText"));
  EXPECT_EQ(s.cell(18, 10).fg, kYellow);
  EXPECT_EQ(s.cell(18, 54).fg, kYellow);  // "。", the last glyph
}

// "☆" is drawn one or two columns wide depending on the terminal; whatever
// it takes, the text after it must start two columns on.
TEST(TitleScreen, TextAfterTheStarStartsTwoColumnsOn) {
  VtermScreen s = rdtest::screenAfter("");
  // Five spaces, the star, a full-width space, the rest.
  const std::string line = designLine("TitleBoxText", 5);
  ASSERT_EQ(line.substr(5, 3), kStar);
  EXPECT_EQ(s.cell(7, 6).text, kStar);
  EXPECT_EQ(s.textAt(7, 8, 2), line.substr(8, 3));
  EXPECT_EQ(s.textAt(7, 10, 40), line.substr(11));
}

TEST(TitleScreen, KeyIsEchoedInYellowRightAfterThePrompt) {
  // A wrong key draws the title anew, so look at the bytes: yellow, the
  // prompt, the echoed key, then the line break.
  auto run = rdtest::runChild("Q");
  EXPECT_NE(run.out.find("\x1b[33m" + designText("TitlePromptText") + "Q\r\n"), std::string::npos)
      << rdtest::printable(run.out);
}

TEST(QuestionScreen, BlinkingTitleThenBoxUnderIt) {
  VtermScreen s = rdtest::screenAfter("n");
  // The big title blinks in cyan, space-only rows included.
  const std::string big = rdtest::bigTitleBeforeCredit();
  EXPECT_EQ(s.rowText(3), rdtest::lineOf(big, 3));
  EXPECT_EQ(s.rowText(5), rdtest::lineOf(big, 5));
  for (auto [row, col] : {std::pair{2, 1}, {3, 9}, {5, 26}, {7, 61}, {8, 8}}) {
    SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(col));
    EXPECT_TRUE(s.cell(row, col).blink);
    EXPECT_EQ(s.cell(row, col).fg, kCyan);
  }
  EXPECT_EQ(s.textAt(8, 1, 46), rdtest::lineOf(big, 8));
  // The first box line fills row 8 after the title (13 of its 18 spaces) and
  // wraps: the top border stands in columns 6 to 65 of row 9, above the box
  // sides.
  EXPECT_EQ(s.rowText(9), designLine("QuestionBoxText", 1).substr(13));
  EXPECT_FALSE(s.cell(9, 6).blink);
  EXPECT_EQ(s.cell(9, 6).fg, -1);
  for (int row = 10; row <= 21; ++row) {
    SCOPED_TRACE("box row " + std::to_string(row));
    std::string line = designLine("QuestionBoxText", row - 8);
    line.erase(line.find_last_not_of(' ') + 1);  // the screen shows no trailing blanks
    EXPECT_EQ(s.rowText(row), line);
    EXPECT_EQ(s.cell(row, 6).text, "*");
    EXPECT_EQ(s.cell(row, 65).text, "*");
    EXPECT_EQ(s.cell(row, 66).text, " ");
  }
  // Two TABs bring the prompt to column 17; it is yellow.
  const std::string prompt = designText("QuestionPromptText");
  ASSERT_EQ(prompt.substr(0, 2), "\t\t");
  EXPECT_EQ(s.textAt(23, 17, 10), prompt.substr(2));
  EXPECT_EQ(s.cell(23, 18).fg, kYellow);
}

TEST(QuestionScreen, KeyIsEchoedAfterThePromptInYellow) {
  // The wrong key is echoed, then the screen is drawn anew and waits again.
  VtermScreen s = rdtest::screenAfter("nz");
  EXPECT_EQ(s.textAt(23, 17, 10), designText("QuestionPromptText").substr(2));
  auto run = rdtest::runChild("nz");
  // The echo follows the prompt directly, before the line break.
  EXPECT_NE(run.out.find(designText("QuestionPromptText") + "z\r\n"), std::string::npos)
      << rdtest::printable(run.out);
}

const std::string kSixAnswers = "0.1.\r0.2.\r0.3.\r0.4.\r0.5.\r0.6.\r";

TEST(AnswerInputScreen, HeadingsAndNoteBeforeTheFirstAnswer) {
  VtermScreen s = rdtest::waitingScreen("nn");
  // Headings from the text file, in cyan.
  EXPECT_EQ(s.rowText(1), rdtest::shippedText("answer.heading1"));
  EXPECT_EQ(s.cell(1, 1).fg, kCyan);
  EXPECT_EQ(s.cell(2, 3).fg, kCyan);
  // The note wraps: column 80 of row 3 would hold half of a two-column glyph,
  // so the terminal leaves it blank and starts the glyph on row 4.
  auto [row3, row4] = rdtest::splitAtColumn(designText("FullStopNoteText"), 80);
  EXPECT_EQ(s.rowText(3), row3);
  EXPECT_EQ(s.cell(3, 80).text, " ");
  EXPECT_EQ(s.rowText(4), row4);
  EXPECT_EQ(s.cell(4, 1).fg, kCyan);
  EXPECT_EQ(s.cell(5, 10).text, rdtest::shippedText("answer.label1").substr(0, 3));
  EXPECT_EQ(s.cell(5, 10).fg, -1);
}

TEST(AnswerInputScreen, EndLinesAndKeyLines) {
  VtermScreen s = rdtest::waitingScreen("nn" + kSixAnswers + "pemo.\r");
  EXPECT_EQ(s.rowText(2), designText("InputEndText"));
  EXPECT_EQ(s.rowText(3), designText("InputEndRuleText"));
  EXPECT_EQ(s.bells(), 1);
  EXPECT_EQ(s.textAt(12, 10, 22), designText("ThanksText"));
  EXPECT_EQ(s.cell(12, 10).fg, kCyan);
  struct KeyLine {
    int row;
    const char* text;
  };
  const KeyLine lines[] = {
      {14, "ReenterKeyText"},
      {16, "MenuKeyText"},
      {18, "AnalysisKeyText"},
  };
  for (const KeyLine& line : lines) {
    SCOPED_TRACE(line.text);
    std::string text = designText(line.text);
    ASSERT_EQ(text.substr(0, 3), kStar);
    text.erase(text.find_last_not_of(' ') + 1);  // the screen shows no trailing blanks
    EXPECT_EQ(s.cell(line.row, 14).text, kStar);
    EXPECT_EQ(s.cell(line.row, 14).fg, -1);
    // This terminal draws the star one column wide: column 15 stays blank.
    EXPECT_EQ(s.rowText(line.row), std::string(13, ' ') + kStar + " " + text.substr(3)) << s.dump();
  }
}

TEST(ClosingMenu, LineOnYellowBackgroundAtRow23) {
  VtermScreen s = rdtest::screenAfter("nn" + kSixAnswers + "pemo.\rnna");
  EXPECT_EQ(s.textAt(23, 5, 51), designText("ClosingMenuText"));
  EXPECT_EQ(s.cell(23, 5).bg, kYellow);
  EXPECT_EQ(s.cell(23, 55).bg, kYellow);
  EXPECT_EQ(s.cell(23, 4).bg, -1);
}

// White, then the terminal's own colours for the shell's prompt.
TEST(AbortExit, TextThenWhiteThenALineBreakThenAttributesOff) {
  auto run = rdtest::runChild("\x03");
  EXPECT_TRUE(run.status.exitedWith(0)) << run.describe();
  const std::string tail = rdtest::shippedText("abort.text") + "\x1b[37m\r\n\x1b[0m";
  ASSERT_GE(run.out.size(), tail.size());
  EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail) << rdtest::printable(run.out);
}

}  // namespace

namespace {

// Three answers on one line leave the cursor after the sixth label, on row
// 9; the removal then deletes rows 1 to 8, so the sixth label moves up to
// row 1, and the end lines start in column 1 of row 1 over it, as they start
// in column 1 after an ordinary group.
TEST(AnswerInputScreen, EndLinesStartInColumn1AfterAnswersOnOneLine) {
  VtermScreen s = rdtest::waitingScreen("nn0.1.\r0.2.\r0.3.\r0.4. 0.5. 0.6.\r");
  // The end text over the first ten columns of the sixth label.
  EXPECT_EQ(s.rowText(1),
            designText("InputEndText") +
                rdtest::splitAtColumn(rdtest::shippedText("answer.label6"), 10).second)
      << s.dump();
  EXPECT_EQ(s.rowText(2), designText("InputEndRuleText"));
  EXPECT_EQ(s.cursor(), (rdtest::ScreenPos{4, 53}));  // after the name prompt
}

}  // namespace

namespace {

// Most terminals today are wider than 80 columns. The screens wrap after
// column 80 all the same, so a wider terminal shows what an 80-column one
// shows, in its first 80 columns.
TEST(WiderTerminal, ShowsTheScreensAsAnEightyColumnOne) {
  const std::string sessions[] = {
      "n",                                                              // question box
      "nn",                                                             // the note wraps
      "nn0.1.\r0.2.\r0.3.\r0.4.\r0.5.\r0.6.\rpemo.\rnnc",               // advice c wraps
      "nn" + std::string(70, '1') + "\x7f\x7f" + std::string(12, '2'),  // a typed line wraps
  };
  for (const std::string& keys : sessions) {
    SCOPED_TRACE(rdtest::printable(keys));
    std::string out = rdtest::runSession(keys).untilWait;
    VtermScreen narrow(25, 80), wide(25, 120);
    narrow.feed(out);
    wide.feed(out);
    for (int row = 1; row <= 25; ++row) {
      SCOPED_TRACE("row " + std::to_string(row));
      EXPECT_EQ(wide.rowText(row), narrow.rowText(row));
    }
    EXPECT_EQ(wide.cursor(), narrow.cursor());
  }
}

}  // namespace
