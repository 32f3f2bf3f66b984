// The fixed screens as a UTF-8 terminal shows them: rows, columns, colours
// and blink, read back from a terminal emulator fed the program's output.
#include <gtest/gtest.h>

#include <string>

#include "in_process/in_process.hpp"
#include "support/program_run.hpp"
#include "support/vterm_screen.hpp"

namespace {

using rdtest::VtermScreen;

constexpr int kYellow = 3, kCyan = 6;

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(TitleScreen, BoxAndPromptStandWhereDrawn) {
  VtermScreen s = rdtest::screenAfter("");
  struct Row {
    int row;
    std::string text;
  };
  const Row rows[] = {
      {1, ""},
      {2, ""},
      {3, "     " + repeat("=", 46)},
      {4, "          私の網膜剥離自己診断（外傷原因の網膜剥離）"},
      {5, "     " + repeat("=", 46)},
      {6, ""},
      {8, "     " + repeat("~", 44)},
      {10, "      項目に絶対的肯定であれば" + repeat("･", 23) + "1.0. <== Ｙｅｓ"},
      {12, "      項目に絶対的否定であれば" + repeat("･", 23) + "0.0. <== Ｎｏ"},
      {14, "　　　その中間ならば，"},
      {15, "      1.0.と0.0.の中間値を入力" + repeat("･", 13) + "( 例 : 0.4., 0.6., 0.8.)"},
      {16, ""},
      {17, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("row " + std::to_string(r.row));
    EXPECT_EQ(s.rowText(r.row), r.text) << s.dump();
    if (!r.text.empty()) {
      EXPECT_EQ(s.cell(r.row, 6).fg, -1);
    }
  }
  EXPECT_EQ(s.textAt(18, 1, 55), "         問診の内容は次の通りです。n をｷｰｲﾝして下さい。");
  EXPECT_EQ(s.cell(18, 10).fg, kYellow);
  EXPECT_EQ(s.cell(18, 54).fg, kYellow);  // "。", the last glyph
}

// "☆" is drawn one or two columns wide depending on the terminal; whatever
// it takes, the text after it must start two columns on.
TEST(TitleScreen, TextAfterTheStarStartsTwoColumnsOn) {
  VtermScreen s = rdtest::screenAfter("");
  EXPECT_EQ(s.cell(7, 6).text, "☆");
  EXPECT_EQ(s.textAt(7, 8, 2), "　");
  EXPECT_EQ(s.textAt(7, 10, 40), "次の６項目の問診についての主観値の入力，");
}

TEST(TitleScreen, KeyIsEchoedInYellowRightAfterThePrompt) {
  // A wrong key draws the title anew, so look at the bytes: yellow, the
  // prompt, the echoed key, then the line break.
  auto run = rdtest::runChild("Q");
  EXPECT_NE(run.out.find("\x1b[33m         問診の内容は次の通りです。n をｷｰｲﾝして下さい。Q\r\n"),
            std::string::npos)
      << rdtest::printable(run.out);
}

TEST(QuestionScreen, BlinkingTitleThenBoxUnderIt) {
  VtermScreen s = rdtest::screenAfter("n");
  // The big title blinks in cyan, space-only rows included.
  EXPECT_EQ(s.rowText(3), "        私　の　網　膜　剥　離");
  EXPECT_EQ(s.rowText(5), repeat("　", 12) + " 診　断");
  for (auto [row, col] : {std::pair{2, 1}, {3, 9}, {5, 26}, {7, 61}, {8, 8}}) {
    SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(col));
    EXPECT_TRUE(s.cell(row, col).blink);
    EXPECT_EQ(s.cell(row, col).fg, kCyan);
  }
  EXPECT_EQ(s.textAt(8, 1, 27), "       SHORT PROGRAM の実験");
  // The first box line fills row 8 after the title and wraps: the top border
  // stands in columns 6 to 65 of row 9, above the box sides.
  EXPECT_EQ(s.rowText(9), "     " + repeat("*", 60));
  EXPECT_FALSE(s.cell(9, 6).blink);
  EXPECT_EQ(s.cell(9, 6).fg, -1);
  const char* questions[] = {
      "問１__自分の眼の周辺に打撲を受けた記憶の程度？",
      "問２__前駆症状の飛蚊症，光視症ありの度合いは？",
      "問３__近頃両眼の視力差位を感知した度合いは？",
      "問４__片眼の視野に僅少欠損のある感知程度は？",
      "問５__瞼の上からの触指の突起物感知の度合いは？",
      "問６__両眼視力の差位で眼鏡購入を望む度合いは？",
  };
  for (int row = 10; row <= 20; ++row) {
    SCOPED_TRACE("box row " + std::to_string(row));
    EXPECT_EQ(s.cell(row, 6).text, "*");
    EXPECT_EQ(s.cell(row, 65).text, "*");
    EXPECT_EQ(s.cell(row, 66).text, " ");
    if (row % 2 == 0) {
      EXPECT_EQ(s.textAt(row, 10, 46).find(questions[(row - 10) / 2]), 0u);
    }
  }
  EXPECT_EQ(s.rowText(21), "     " + repeat("*", 60));
  // Two TABs bring the prompt to column 17; it is yellow.
  EXPECT_EQ(s.textAt(23, 17, 10), " n とｷｰｲﾝ ");
  EXPECT_EQ(s.cell(23, 18).fg, kYellow);
}

TEST(QuestionScreen, KeyIsEchoedAfterThePromptInYellow) {
  // The wrong key is echoed, then the screen is drawn anew and waits again.
  VtermScreen s = rdtest::screenAfter("nz");
  EXPECT_EQ(s.textAt(23, 17, 10), " n とｷｰｲﾝ ");
  auto run = rdtest::runChild("nz");
  // The echo follows the prompt directly, before the line break.
  EXPECT_NE(run.out.find(" n とｷｰｲﾝ z\r\n"), std::string::npos) << rdtest::printable(run.out);
}

const std::string kSixAnswers = "0.1.\r0.2.\r0.3.\r0.4.\r0.5.\r0.6.\r";

// What the screen shows while the program waits for the key after `keys`.
VtermScreen screenWhileWaiting(const std::string& keys) {
  VtermScreen s;
  s.feed(rdtest::runSession(keys).untilWait);
  return s;
}

TEST(AnswerInputScreen, HeadingsAndNoteBeforeTheFirstAnswer) {
  VtermScreen s = screenWhileWaiting("nn");
  // Headings from the text file, in cyan.
  EXPECT_EQ(s.rowText(1), "【問診回答の入力】　６項目の主観値（ファジィ値）を順に入力します");
  EXPECT_EQ(s.cell(1, 1).fg, kCyan);
  EXPECT_EQ(s.cell(2, 3).fg, kCyan);
  // The note wraps: column 80 of row 3 would hold half of a two-column glyph,
  // so the terminal leaves it blank and starts the glyph on row 4.
  const std::string note =
      "ファジィ値＝貴方の主観値の入力には，必ず数値の終わりにﾋﾟﾘｫﾄﾞ｢.｣をつけます。つけ";
  EXPECT_EQ(s.rowText(3), note);
  EXPECT_EQ(s.cell(3, 80).text, " ");
  EXPECT_EQ(s.rowText(4), "ないと，ｴﾗｰ･ﾒｯｾｰｼﾞが表示されます。そのとき，ﾋﾟﾘｫﾄﾞを入力します。");
  EXPECT_EQ(s.cell(4, 1).fg, kCyan);
  EXPECT_EQ(s.cell(5, 10).text, "問");
  EXPECT_EQ(s.cell(5, 10).fg, -1);
}

TEST(AnswerInputScreen, EndLinesAndKeyLines) {
  VtermScreen s = screenWhileWaiting("nn" + kSixAnswers + "pemo.\r");
  EXPECT_EQ(s.rowText(2), "  問診回答入力終了");
  EXPECT_EQ(s.rowText(3), "  ================");
  EXPECT_EQ(s.bells(), 1);
  EXPECT_EQ(s.textAt(12, 10, 22), "主観値の入力ご苦労様！");
  EXPECT_EQ(s.cell(12, 10).fg, kCyan);
  struct KeyLine {
    int row;
    std::string afterStar;  // from column 16 on
  };
  const KeyLine lines[] = {
      {14, "　再入力続けるなら, t とｷｰｲﾝ"},  // its last space trimmed
      {16, "　MENUに戻るなら m とｷｰｲﾝ (ﾃﾞｰﾀﾍﾞｰｽからﾃﾞｰﾀは消えます)"},
      {18, " n を押すと，ﾌｧｼﾞｲ解析に進みます。"},
  };
  for (const KeyLine& line : lines) {
    SCOPED_TRACE("row " + std::to_string(line.row));
    EXPECT_EQ(s.cell(line.row, 14).text, "☆");
    EXPECT_EQ(s.cell(line.row, 14).fg, -1);
    // This terminal draws the star one column wide: column 15 stays blank.
    EXPECT_EQ(s.rowText(line.row), std::string(13, ' ') + "☆ " + line.afterStar) << s.dump();
  }
}

TEST(ClosingMenu, LineOnYellowBackgroundAtRow23) {
  VtermScreen s = rdtest::screenAfter("nn" + kSixAnswers + "pemo.\rnna");
  EXPECT_EQ(s.textAt(23, 5, 51), "再度ｱﾝｹｰﾄ回答の入力を続ける n., MS-DOS戻り m.とｷｰｲﾝ");
  EXPECT_EQ(s.cell(23, 5).bg, kYellow);
  EXPECT_EQ(s.cell(23, 55).bg, kYellow);
  EXPECT_EQ(s.cell(23, 4).bg, -1);
}

// White, then the terminal's own colours for the shell's prompt.
TEST(AbortExit, TextThenWhiteThenALineBreakThenAttributesOff) {
  auto run = rdtest::runChild("\x03");
  EXPECT_TRUE(run.status.exitedWith(0)) << run.describe();
  const std::string tail = "問診を中断しました。\x1b[37m\r\n\x1b[0m";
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
  VtermScreen s = screenWhileWaiting("nn0.1.\r0.2.\r0.3.\r0.4. 0.5. 0.6.\r");
  EXPECT_EQ(s.rowText(1).find("  問診回答入力終了購入を望む"), 0u) << s.dump();
  EXPECT_EQ(s.rowText(2), "  ================");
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
