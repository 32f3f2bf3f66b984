// The fuzzy analysis through the running program and libvterm: the review,
// the agreement table against the ophthalmologist's expected degrees, the
// case choice with its advice, the closing answer, and the table drawn again
// when a later record is resumed. Constant texts come from the table of expected
// texts (support/design_texts), the short texts from data/retinadiag-texts.toml
// (support/shipped_texts).
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/design_texts.hpp"
#include "support/program_run.hpp"
#include "support/shift_jis.hpp"
#include "support/shipped_texts.hpp"
#include "support/vterm_screen.hpp"
#include "support/waiting_screen.hpp"

namespace {

using rdtest::designLine;
using rdtest::designText;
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
  VtermScreen screen = rdtest::waitingScreen(keys);
  using rdtest::shippedText;
  const std::string rule = shippedText("review.rule");
  // Each label, then the answer as written.
  const std::array<std::string, 6> shown = {"1", "1.0", "0.3 + 0.4", "abc", "0 , 5", "0.50000001"};
  EXPECT_EQ(screen.rowText(1), shippedText("review.heading") + shippedText("review.subheading"));
  EXPECT_EQ(screen.rowText(2), rule);
  EXPECT_EQ(screen.rowText(3), shippedText("review.title"));
  EXPECT_EQ(screen.rowText(4), rule);
  for (int item = 1; item <= 6; ++item) {
    SCOPED_TRACE("item " + std::to_string(item));
    const int row = 4 + 2 * item;
    EXPECT_EQ(screen.rowText(row), at(6, shippedText("review.label" + std::to_string(item)) +
                                             shown[static_cast<std::size_t>(item - 1)]));
    EXPECT_EQ(screen.rowText(row + 1), "");
  }
  const std::string prompt = shippedText("review.prompt");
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

// Six rows alike: one answer to every item, shown the same way beside each
// expected degree.
std::array<TableRow, 6> sixRows(const TableRow& row) {
  return {row, row, row, row, row, row};
}
// The rows of an answer given to every item and above every expected degree:
// each expected degree blinks.
std::array<TableRow, 6> aboveEvery(const std::string& degree) {
  std::array<TableRow, 6> rows;
  for (std::size_t item = 0; item < rows.size(); ++item) rows[item] = {degree, kExpert[item], true};
  return rows;
}

// Three above the expected degrees, two equal, one below.
const Answers kSecond = {"0.9", "0.4", "0.6", "0.8", "1", "0.0"};
const std::array<std::string, 6> kCaseLines = {
    designText("CaseChoiceTextA"), designText("CaseChoiceTextB"), designText("CaseChoiceTextC"),
    designText("CaseChoiceTextD"), designText("CaseChoiceTextE"), designText("CaseChoiceTextF")};
const std::string kClosingMenu = designText("ClosingMenuText");

// Line 6 of the header, the column heads "患者：医師" at column 61.
std::string tableMark() {
  return designLine("AgreementHeaderText", 6);
}

// Written right after clearing, header line n stands on row n. The two TABs
// of line 5 follow its first 13 columns and bring the text on to column 25,
// so both column heads begin in column 61.
TEST(AgreementTable, HeaderStandsOnRows1To13) {
  VtermScreen screen =
      rdtest::screenAfter(kToAnswers + toCaseChoice({"0.0", "0.0", "0.0", "0.0", "0.0", "0.0"}));
  for (int line = 1; line <= 13; ++line) {
    SCOPED_TRACE(::testing::Message() << "line " << line);
    std::string expected = designLine("AgreementHeaderText", line);
    if (auto tabs = expected.find("\t\t"); tabs != std::string::npos)
      expected.replace(tabs, 2, std::string(11, ' '));
    expected.erase(expected.find_last_not_of(' ') + 1);  // the screen shows no trailing blanks
    std::string row = screen.rowText(line);
    if (line >= 8) row = row.substr(0, expected.size());  // the values follow from column 62
    EXPECT_EQ(row, expected) << screen.dump();
  }
  EXPECT_EQ(screen.find(tableMark()), (ScreenPos{6, 1}));
  EXPECT_EQ(screen.bells(), 2) << "one after the input, one with the table";
}

TEST(AgreementTable, RowsSetEachDegreeAgainstTheExpectedOne) {
  auto same = [](const std::string& a) { return Answers{a, a, a, a, a, a}; };
  struct Case {
    const char* why;
    Answers answers;
    std::array<TableRow, 6> rows;
  } cases[] = {
      {"all 0.0: nothing above the expected degrees", same("0.0"), sixRows({"0.0", "0.0", false})},
      {"all 1.0: every expected degree blinks", same("1.0"), aboveEvery("1.0")},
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
      {"the integer 1 is compared by value and written without a decimal point", same("1"),
       aboveEvery("1")},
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
      {"a name is no number: neither test holds", same("abc"), sixRows({"abc", "", false})},
      {"nor is a pair", same("0,5"), sixRows({"0 , 5", "", false})},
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
  const std::string header = designText("AgreementHeaderText");
  std::string expected = "\x1b[2J\x1b[H\x1b[0m\x1b[2J\x1b[H" + header + "\a" +
                         "\x1b[8;62H\x1b[0m0.9  \x1b[5;35m0.7"
                         "\x1b[9;62H\x1b[0m0.4  0.4"
                         "\x1b[10;62H\x1b[0m0.6  \x1b[5;35m0.5"
                         "\x1b[11;62H\x1b[0m0.8  0.8"
                         "\x1b[12;62H\x1b[0m1  \x1b[5;35m0.8"
                         "\x1b[13;62H\x1b[0m0.0  0.0"
                         "\r\n\r\n\x1b[0m\x1b[32m";
  for (const std::string& line : kCaseLines) expected += line + "\r\n";
  expected += "a\x1b[0m" + designText("AdviceTextA");
  expected += "\x1b[23;5H\x1b[43m" + kClosingMenu + "m.\r\n\x1b[0m";
  EXPECT_TRUE(run.out.ends_with(expected))
      << "expected the output to end with\n"
      << rdtest::printable(expected) << "\nbut it ends with\n"
      << rdtest::printable(
             run.out.substr(run.out.size() - std::min(run.out.size(), expected.size())));
}

// ----------------------------------------------------- case choice, advice --

TEST(CaseChoice, EachLetterWritesItsAdviceAfterTheEcho) {
  struct Case {
    const char* why;
    std::string keys;  // at the case choice
    std::string echo;  // row 21, column 1
    std::string advice;
  } cases[] = {
      {"a", "a", "a", designText("AdviceTextA")},
      {"b wraps onto row 22", "b", "b", designText("AdviceTextB")},
      {"c, the longest, reaches row 22 and leaves row 23 to the closing menu", "c", "c",
       designText("AdviceTextC")},
      {"d", "d", "d", designText("AdviceTextD")},
      {"e spells its words in full-width katakana", "e", "e", designText("AdviceTextE")},
      {"f", "f", "f", designText("AdviceTextF")},
      {"blanks and Enter do not end the wait", " \n\nb", "b", designText("AdviceTextB")},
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
    // The advice fills columns 2 to 79 of row 21: a glyph cannot start in
    // column 80, so it begins row 22.
    auto [row21, row22] = rdtest::splitAtColumn(c.advice, 79);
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
  const std::string titlePrompt = designText("TitlePromptText");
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
      EXPECT_EQ(screen.find(titlePrompt), (ScreenPos{18, 1})) << screen.dump();
      EXPECT_FALSE(screen.find(tableMark())) << screen.dump();
    } else {
      // Attributes off, and nothing more: no title, no abort text.
      EXPECT_TRUE(run.out.ends_with("\x1b[0m")) << rdtest::printable(
          run.out.substr(run.out.size() - std::min<std::size_t>(run.out.size(), 40)));
      EXPECT_EQ(screen.find(tableMark()), (ScreenPos{6, 1})) << screen.dump();
      EXPECT_EQ(screen.rowText(23).substr(0, 4 + kClosingMenu.size()), at(5, kClosingMenu));
      EXPECT_FALSE(screen.find(titlePrompt)) << screen.dump();
      EXPECT_FALSE(screen.find(rdtest::shippedText("abort.text"))) << screen.dump();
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
const std::array<TableRow, 6> kFirstRows = sixRows({"0.2", "0.2", false});

TEST(Resumption, WrongKeyAtTheTitleAfterACompletePassAsksTheAnswersAgain) {
  const std::string afterPass = kToAnswers + toCaseChoice(kFirst) + "en.\nx";
  VtermScreen waiting = rdtest::waitingScreen(afterPass);
  EXPECT_EQ(waiting.rowText(1), rdtest::shippedText("answer.heading1")) << waiting.dump();
  EXPECT_EQ(waiting.rowText(5), at(10, rdtest::shippedText("answer.label1"))) << waiting.dump();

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
    EXPECT_EQ(screen.rowText(3), designLine("TitleBoxText", 1)) << screen.dump();
    EXPECT_EQ(screen.rowText(4), designLine("TitleBoxText", 2)) << screen.dump();
    EXPECT_FALSE(screen.find(tableMark())) << "no header";
    expectTableRows(screen, kSecondRows);
    EXPECT_EQ(screen.bells(), c.bells);
    // Then the case choice and its advice, and the closing menu again.
    EXPECT_EQ(screen.rowText(15).substr(0, kCaseLines[0].size()), kCaseLines[0]) << screen.dump();
    // The echoed key, then the first glyph of its advice.
    EXPECT_EQ(screen.textAt(21, 1, 3), "b" + designText("AdviceTextB").substr(0, 3))
        << screen.dump();
    EXPECT_EQ(screen.find(kClosingMenu), (ScreenPos{23, 5})) << screen.dump();
  }
}

}  // namespace
