// The fuzzy analysis through the running program and libvterm: the review,
// the agreement table against the ophthalmologist's expected degrees, the
// case choice with its advice, the closing answer, and the table drawn again
// when a later record is resumed. Expected texts are written here from the
// design and from data/retinadiag-texts.toml.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "in_process/in_process.hpp"
#include "support/program_run.hpp"
#include "support/vterm_screen.hpp"

namespace {

using rdtest::ScreenPos;
using rdtest::VtermScreen;
using Answers = std::array<std::string, 6>;

const std::string kToAnswers = "nn";  // the keys of the title and question screens

std::string passKeys(const Answers& answers) {
  std::string keys;
  for (const std::string& a : answers) keys += a + ".\n";
  return keys + "pemo.\n";
}
// A pass up to the key at the case choice: the end of the input and the review lead on.
std::string toCaseChoice(const Answers& answers) {
  return passKeys(answers) + "nn";
}

std::string at(int column, const std::string& text) {
  return std::string(static_cast<std::size_t>(column - 1), ' ') + text;
}

// --------------------------------------------------------------- review --

TEST(ReviewScreen, ListsTheStoredAnswersAsWritten) {
  const std::string keys =
      kToAnswers + passKeys({"1", "1.0", "0.3+0.4", "abc", "0,5", "0.50000001"}) + "n";
  VtermScreen screen;
  screen.feed(rdtest::runSession(keys).untilWait);
  const std::string rule = "  " + std::string(60, '-');
  const std::array<std::string, 6> items = {
      "問１　打撲を受けた記憶の程度　･･････････････････ 1",
      "問２　飛蚊症・光視症の度合い　･･････････････････ 1.0",
      "問３　両眼の視力差の感知の度合い　･･････････････ 0.3 + 0.4",
      "問４　片眼の視野欠損の感知程度　････････････････ abc",
      "問５　瞼の上からの突起物感の度合い　････････････ 0 , 5",
      "問６　眼鏡購入を望む度合い　････････････････････ 0.50000001"};
  EXPECT_EQ(screen.rowText(1), "【主観値の確認】　入力された問診回答の一覧です");
  EXPECT_EQ(screen.rowText(2), rule);
  EXPECT_EQ(screen.rowText(3), "      問診項目                                        主観値");
  EXPECT_EQ(screen.rowText(4), rule);
  int row = 6;
  for (const std::string& item : items) {
    SCOPED_TRACE(item);
    EXPECT_EQ(screen.rowText(row), at(6, item));
    EXPECT_EQ(screen.rowText(row + 1), "");
    row += 2;
  }
  const std::string prompt = "ファジィ解析の一覧表に進むには n をｷｰｲﾝして下さい。";
  EXPECT_EQ(screen.rowText(23), at(10, prompt)) << screen.dump();
  EXPECT_EQ(screen.cell(23, 10).fg, 3) << "the prompt in yellow";
  EXPECT_EQ(screen.cursor(), (ScreenPos{23, 10 + 51})) << screen.dump();
}

// ------------------------------------------------------- agreement table --

// One row of the table from column 62: the degree and two spaces in the
// normal colours, then the second value, blinking magenta when highlighted.
struct TableRow {
  std::string degree;
  std::string second;
  bool highlighted;
};

void expectTableRow(const VtermScreen& screen, int row, const TableRow& expected) {
  SCOPED_TRACE(::testing::Message() << "row " << row);
  const std::string normal = expected.degree + "  " + (expected.highlighted ? "" : expected.second);
  const std::string blinking = expected.highlighted ? expected.second : "";
  int col = 62;
  auto expectCell = [&](char ch, bool highlight) {
    const rdtest::CellInfo cell = screen.cell(row, col);
    EXPECT_EQ(cell.text, std::string(1, ch)) << "column " << col << "\n" << screen.dump();
    EXPECT_EQ(cell.fg, highlight ? 5 : -1) << "column " << col;
    EXPECT_EQ(cell.blink, highlight) << "column " << col;
    EXPECT_EQ(cell.bg, -1) << "column " << col;
    ++col;
  };
  for (char ch : normal) expectCell(ch, false);
  for (char ch : blinking) expectCell(ch, true);
  // Nothing more is written; the rest of the row keeps the colours it was
  // cleared with, but nothing there may show or blink.
  for (; col <= 80; ++col) {
    EXPECT_EQ(screen.cell(row, col).text, " ") << "column " << col << "\n" << screen.dump();
    EXPECT_FALSE(screen.cell(row, col).blink) << "column " << col;
  }
}

// The six rows of the table, from row 8.
void expectTableRows(const VtermScreen& screen, const std::array<TableRow, 6>& rows) {
  int row = 8;
  for (const TableRow& expected : rows) expectTableRow(screen, row++, expected);
}

const Answers kExpert = {"0.7", "0.5", "0.5", "0.8", "0.8", "0.8"};
// Three above the expected degrees, two equal, one below.
const Answers kSecond = {"0.9", "0.4", "0.6", "0.8", "1", "0.0"};
const std::array<std::string, 6> kCaseLines = {
    "a. B4の項目のみがﾏｾﾞﾝﾀﾞ･ﾌﾞﾘﾝｸｽするなら｢a｣をキーイン",
    "b. B4と一緒に他項がﾏｾﾞﾝﾀﾞ･ﾌﾞﾘﾝｸｽしたら｢b｣をキーイン",
    "c. B2の項目のみがﾏｾﾞﾝﾀﾞ･ﾌﾞﾘﾝｸｽするなら｢c｣をキーイン",
    "d. B2と一緒に他項がﾏｾﾞﾝﾀﾞ･ﾌﾞﾘﾝｸｽしたら｢d｣をキーイン",
    "e. ﾏｾﾞﾝﾀﾞ･ﾌﾞﾘﾝｸｽの数が０または１以上なら｢e｣をキーイン",
    "f. ﾏｾﾞﾝﾀﾞ･ﾌﾞﾘﾝｸｽの数が全てなら｢f｣をキーイン"};
const std::string kClosingMenu = "再度ｱﾝｹｰﾄ回答の入力を続ける n., MS-DOS戻り m.とｷｰｲﾝ";

// Written right after clearing, header line n stands on row n; with tab
// stops every 8 columns both column heads begin in column 61.
TEST(AgreementTable, HeaderStandsOnRows1To13) {
  VtermScreen screen =
      rdtest::screenAfter(kToAnswers + toCaseChoice({"0.0", "0.0", "0.0", "0.0", "0.0", "0.0"}));
  const struct {
    const char* text;
    ScreenPos at;
  } marks[] = {
      {"専門家（眼科医師）", {2, 13}},
      {"患者の回答", {3, 13}},
      {"-----", {4, 5}},
      {"項　番", {5, 8}},
      {"項　　目", {5, 25}},
      {"期待一致度", {5, 61}},
      {"患者：医師", {6, 61}},
      {"　　-----", {7, 1}},
      {"B1     眼の周辺", {8, 8}},
      {"B2     前駆症状", {9, 8}},
      {"B3     両眼", {10, 8}},
      {"B4     視野", {11, 8}},
      {"B5     触指", {12, 8}},
      {"B6     視力差位", {13, 8}},
  };
  for (const auto& mark : marks) {
    EXPECT_EQ(screen.find(mark.text), mark.at) << mark.text << "\n" << screen.dump();
  }
  EXPECT_EQ(screen.rowText(1), "");
  EXPECT_EQ(screen.bells(), 2) << "one after the input, one with the table";
}

TEST(AgreementTable, RowsSetEachDegreeAgainstTheExpectedOne) {
  auto same = [](const std::string& a) { return Answers{a, a, a, a, a, a}; };
  struct Case {
    const char* why;
    Answers answers;
    std::array<TableRow, 6> rows;
  } cases[] = {
      {"all 0.0: nothing above the expected degrees",
       same("0.0"),
       {{{"0.0", "0.0", false},
         {"0.0", "0.0", false},
         {"0.0", "0.0", false},
         {"0.0", "0.0", false},
         {"0.0", "0.0", false},
         {"0.0", "0.0", false}}}},
      {"all 1.0: every expected degree blinks",
       same("1.0"),
       {{{"1.0", "0.7", true},
         {"1.0", "0.5", true},
         {"1.0", "0.5", true},
         {"1.0", "0.8", true},
         {"1.0", "0.8", true},
         {"1.0", "0.8", true}}}},
      {"equal to the expected degrees: not above, shown twice",
       kExpert,
       {{{"0.7", "0.7", false},
         {"0.5", "0.5", false},
         {"0.5", "0.5", false},
         {"0.8", "0.8", false},
         {"0.8", "0.8", false},
         {"0.8", "0.8", false}}}},
      {"just above them, down to the last decimal written",
       {"0.71", "0.51", "0.50000001", "0.81", "0.8000001", "0.80000001"},
       {{{"0.71", "0.7", true},
         {"0.51", "0.5", true},
         {"0.50000001", "0.5", true},
         {"0.81", "0.8", true},
         {"0.8000001", "0.8", true},
         {"0.80000001", "0.8", true}}}},
      {"the integer 1 is compared by value and written without a decimal point",
       same("1"),
       {{{"1", "0.7", true},
         {"1", "0.5", true},
         {"1", "0.5", true},
         {"1", "0.8", true},
         {"1", "0.8", true},
         {"1", "0.8", true}}}},
      {"expressions are compared by their value and written as typed; 1/0 has no value",
       {"1-0.3", "0.3+0.4", "0.1*5", "2/2", "1/0", "-0.5"},
       {{{"1 - 0.3", "1 - 0.3", false},
         {"0.3 + 0.4", "0.5", true},
         {"0.1 * 5", "0.1 * 5", false},
         {"2 / 2", "0.8", true},
         {"1 / 0", "", false},
         {"-0.5", "-0.5", false}}}},
      {"so are the notation's other arithmetic operators; mod takes the divisor's sign",
       {"7 mod 2", "1//2", "0.5^2", "3//2", "1 mod 0", "-7 mod 2"},
       {{{"7 mod 2", "0.7", true},
         {"1 // 2", "1 // 2", false},
         {"0.5 ^ 2", "0.5 ^ 2", false},
         {"3 // 2", "0.8", true},
         {"1 mod 0", "", false},
         {"-7 mod 2", "0.8", true}}}},
      {"a name is no number: neither test holds",
       same("abc"),
       {{{"abc", "", false},
         {"abc", "", false},
         {"abc", "", false},
         {"abc", "", false},
         {"abc", "", false},
         {"abc", "", false}}}},
      {"nor is a pair",
       same("0,5"),
       {{{"0 , 5", "", false},
         {"0 , 5", "", false},
         {"0 , 5", "", false},
         {"0 , 5", "", false},
         {"0 , 5", "", false},
         {"0 , 5", "", false}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // "e" gives an advice, "m." ends the program.
    VtermScreen screen = rdtest::screenAfter(kToAnswers + toCaseChoice(c.answers) + "em.\n");
    expectTableRows(screen, c.rows);
  }
}

// The whole table as sent, from its first clearing to the closing answer:
// the two clearings, the header with its TABs, the bell, each row's cursor
// move and attribute 0, the highlight as one sequence, the two attribute
// calls before the case lines, the echoed key, attribute 0 before the advice
// and the closing menu on yellow.
TEST(AgreementTable, SendsItsStepsInOrder) {
  auto run = rdtest::runChild(kToAnswers + toCaseChoice(kSecond) + "am.\n");
  const std::string header =
      "\r\n"
      "            専門家（眼科医師）の外傷性網膜剥離臨床経験則と\r\n"
      "　　　　　　患者の回答ファジィ値の一致度を確認する一覧表\r\n"
      "    ------------------------------------------------------------------\r\n"
      "       項　番\t\t項　　目　　　　　　　　　　　　　　期待一致度\r\n"
      "                                                            患者：医師\r\n"
      "　　------------------------------------------------------------------\r\n"
      "       B1     眼の周辺に打撲を受けた記憶の度合いは？\r\n"
      "       B2     前駆症状の飛蚊症，光視症ありの度合いは？\r\n"
      "       B3     両眼の視力差位を感知した度合いは？\r\n"
      "       B4     視野に僅少欠損のある感知程度は？\r\n"
      "       B5     触指の突起物感知の度合いは？\r\n"
      "       B6     視力差位で眼鏡を望む度合いは？" +
      std::string(23, ' ');
  std::string expected = "\x1b[2J\x1b[H\x1b[0m\x1b[2J\x1b[H" + header + "\a" +
                         "\x1b[8;62H\x1b[0m0.9  \x1b[5;35m0.7"
                         "\x1b[9;62H\x1b[0m0.4  0.4"
                         "\x1b[10;62H\x1b[0m0.6  \x1b[5;35m0.5"
                         "\x1b[11;62H\x1b[0m0.8  0.8"
                         "\x1b[12;62H\x1b[0m1  \x1b[5;35m0.8"
                         "\x1b[13;62H\x1b[0m0.0  0.0"
                         "\r\n\r\n\x1b[0m\x1b[32m";
  for (const std::string& line : kCaseLines) expected += line + "\r\n";
  expected += "a\x1b[0m網膜剥離の症状と推論される直ちに眼科医師の診察を受けて下さい。";
  expected += "\x1b[23;5H\x1b[43m" + kClosingMenu + "m.\r\n\x1b[0m";
  EXPECT_TRUE(run.out.ends_with(expected))
      << "expected the output to end with\n"
      << rdtest::printable(expected) << "\nbut it ends with\n"
      << rdtest::printable(
             run.out.substr(run.out.size() - std::min(run.out.size(), expected.size())));
}

// ----------------------------------------------------- case choice, advice --

// Every glyph of the advice texts is two columns wide, so 39 of them fill
// columns 2 to 79 of row 21 and the 40th, which cannot start in column 80,
// begins row 22.
std::pair<std::string, std::string> wrapAdvice(const std::string& utf8) {
  std::size_t cut = 0;
  for (int glyphs = 0; cut < utf8.size() && glyphs < 39; ++glyphs) {
    ++cut;
    while (cut < utf8.size() && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) ++cut;
  }
  return {utf8.substr(0, cut), utf8.substr(cut)};
}

TEST(CaseChoice, EachLetterWritesItsAdviceAfterTheEcho) {
  struct Case {
    const char* why;
    std::string keys;  // at the case choice
    std::string echo;  // row 21, column 1
    std::string advice;
  } cases[] = {
      {"a", "a", "a", "網膜剥離の症状と推論される直ちに眼科医師の診察を受けて下さい。"},
      {"b wraps onto row 22", "b", "b",
       "網膜剥離の症状は確実です安静にして眼科専門医の診察を受けて下さい。入院・手術が急がれます"
       "。"},
      {"c, the longest, reaches row 22 and leaves row 23 to the closing menu", "c", "c",
       "老化による生理現象もあるが，飛蚊症は出血のため，硝子体に濁りが出たか？"
       "光視症は幾つか疑われる疾病あり，直ちに眼科医の診察が必要です。"},
      {"d", "d", "d",
       "老化の生理現象ではなく，網膜剥離を発症しているようです。急いで眼科医の診察を受けて下さい"
       "。"},
      {"e spells its words in full-width katakana", "e", "e",
       "マゼンダ・ブリンクスがなくても，問診にファジィ回答値を入力したのなら，"
       "眼科医の診察を受けて下さい。"},
      {"f", "f", "f", "網膜剥離は確実です。直ちに安静して，眼科医の診察を受けて下さい。"},
      {"blanks and Enter do not end the wait", " \n\nb", "b",
       "網膜剥離の症状は確実です安静にして眼科専門医の診察を受けて下さい。入院・手術が急がれます"
       "。"},
      {"an upper-case letter is no case", "A", "A", ""},
      {"nor is a digit", "1", "1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The end of input answers the closing menu and ends the program.
    VtermScreen screen = rdtest::screenAfter(
        kToAnswers + toCaseChoice({"0.9", "0.6", "0", "1", "0.1", "0.2"}) + c.keys);
    int row = 15;
    for (const std::string& line : kCaseLines) {
      EXPECT_EQ(screen.rowText(row), line) << screen.dump();
      EXPECT_EQ(screen.cell(row, 1).fg, 2) << "case lines in green";
      EXPECT_EQ(screen.cell(row, 4).fg, 2) << "case lines in green";
      ++row;
    }
    auto [row21, row22] = wrapAdvice(c.advice);
    EXPECT_EQ(screen.rowText(21), c.echo + row21) << screen.dump();
    EXPECT_EQ(screen.rowText(22), row22) << screen.dump();
    EXPECT_EQ(screen.cell(21, 1).fg, 2) << "the key echoed in green";
    const bool advised = !c.advice.empty();
    if (advised) {
      EXPECT_EQ(screen.cell(21, 2).fg, -1) << "the advice in the normal colours";
    }

    // The closing menu at row 23, column 5, on yellow: in the normal colour
    // after an advice, still green after a key without one.
    EXPECT_EQ(screen.rowText(23), at(5, kClosingMenu)) << screen.dump();
    EXPECT_EQ(screen.cell(23, 4).bg, -1);
    for (int col : {5, 30, 55}) {
      SCOPED_TRACE(col);
      EXPECT_EQ(screen.cell(23, col).bg, 3);
      EXPECT_EQ(screen.cell(23, col).fg, advised ? -1 : 2);
    }
  }
}

// ------------------------------------------------------- closing answer --

TEST(ClosingMenu, OnlyNLeadsBackToTheTitle) {
  const std::string toClosing = kToAnswers + toCaseChoice(kExpert) + "a";
  const std::string titlePrompt = "問診の内容は次の通りです。n をｷｰｲﾝして下さい。";
  struct Case {
    const char* why;
    std::string answer;
    bool backToTitle;
  } cases[] = {
      {"n. shows the title screen", "n.\n", true},  // and the end of input ends it there
      {"m. ends the program", "m.\n", false},
      {"so does a number", "1.\n", false},
      {"and the end-of-input name that Ctrl-Z gives", "\x1a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Keys after the answer would lead on from the title screen if it were shown.
    auto run = rdtest::runChild(toClosing + c.answer + (c.backToTitle ? "" : "x"));
    EXPECT_TRUE(run.status.exitedWith(0)) << run.describe();
    VtermScreen screen;
    screen.feed(run.out);
    if (c.backToTitle) {
      EXPECT_EQ(screen.find(titlePrompt), (ScreenPos{18, 10})) << screen.dump();
      EXPECT_FALSE(screen.find("期待一致度")) << screen.dump();
    } else {
      // Attributes off, and nothing more: no title, no abort text.
      EXPECT_TRUE(run.out.ends_with("\x1b[0m")) << rdtest::printable(
          run.out.substr(run.out.size() - std::min<std::size_t>(run.out.size(), 40)));
      EXPECT_EQ(screen.find("期待一致度"), (ScreenPos{5, 61})) << screen.dump();
      EXPECT_EQ(screen.rowText(23).substr(0, 4 + kClosingMenu.size()), at(5, kClosingMenu));
      EXPECT_FALSE(screen.find(titlePrompt)) << screen.dump();
      EXPECT_FALSE(screen.find("問診を中断しました。")) << screen.dump();
    }
  }
}

// ----------------------------------------------------------- resumption --

const Answers kFirst = {"0.2", "0.2", "0.2", "0.2", "0.2", "0.2"};
const std::array<TableRow, 6> kSecondRows = {{{"0.9", "0.7", true},
                                              {"0.4", "0.4", false},
                                              {"0.6", "0.5", true},
                                              {"0.8", "0.8", false},
                                              {"1", "0.8", true},
                                              {"0.0", "0.0", false}}};
const std::array<TableRow, 6> kFirstRows = {{{"0.2", "0.2", false},
                                             {"0.2", "0.2", false},
                                             {"0.2", "0.2", false},
                                             {"0.2", "0.2", false},
                                             {"0.2", "0.2", false},
                                             {"0.2", "0.2", false}}};

TEST(Resumption, WrongKeyAtTheTitleAfterACompletePassAsksTheAnswersAgain) {
  const std::string afterPass = kToAnswers + toCaseChoice(kFirst) + "en.\nx";
  VtermScreen waiting;
  waiting.feed(rdtest::runSession(afterPass).untilWait);
  EXPECT_EQ(waiting.rowText(1), "【問診回答の入力】　６項目の主観値（ファジィ値）を順に入力します")
      << waiting.dump();
  EXPECT_EQ(waiting.rowText(5), at(10, "問１　打撲を受けた記憶の程度　　　 ==>")) << waiting.dump();

  // The earlier answers stay first in the store: the next table shows them.
  VtermScreen table = rdtest::screenAfter(afterPass + toCaseChoice(kSecond) + "e");
  expectTableRows(table, kFirstRows);
}

// A resumed lookup of the table goes on with the next record and draws the
// rows over whatever the console shows, here the title screen: no clearing,
// no header, no bell.
TEST(Resumption, NextRecordIsDrawnOverTheTitleScreen) {
  struct Case {
    const char* why;
    std::string keys;
    int bells;
  } cases[] = {
      {"a second expert copy after two passes",
       kToAnswers + toCaseChoice(kFirst) + "en.\n" + kToAnswers + toCaseChoice(kSecond) + "en.\nx",
       4},
      {"a second answer record after another key at the end of the input",
       kToAnswers + passKeys(kFirst) + "x" + toCaseChoice(kSecond) + "en.\nx", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    VtermScreen screen = rdtest::screenAfter(c.keys + "b");
    EXPECT_EQ(screen.rowText(3), at(6, std::string(46, '='))) << screen.dump();
    EXPECT_EQ(screen.find("私の網膜剥離自己診断（外傷原因の網膜剥離）"), (ScreenPos{4, 11}));
    EXPECT_FALSE(screen.find("期待一致度")) << "no header";
    expectTableRows(screen, kSecondRows);
    EXPECT_EQ(screen.bells(), c.bells);
    // Then the case choice and its advice, and the closing menu again.
    EXPECT_EQ(screen.rowText(15).substr(0, kCaseLines[0].size()), kCaseLines[0]) << screen.dump();
    EXPECT_EQ(screen.textAt(21, 1, 3), "b網") << screen.dump();
    EXPECT_EQ(screen.find(kClosingMenu), (ScreenPos{23, 5})) << screen.dump();
  }
}

}  // namespace
