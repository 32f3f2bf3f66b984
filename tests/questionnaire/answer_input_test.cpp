// The answer input: the six degrees in two groups, the removal of each group,
// the end lines and the name, and what the keys at its end do to the stored
// answers. Screens are read through libvterm; constant texts come from the
// table of expected texts (support/design_texts), the short texts from
// data/retinadiag-texts.toml (support/shipped_texts).
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "support/design_texts.hpp"
#include "support/program_run.hpp"
#include "support/shipped_texts.hpp"
#include "support/vterm_screen.hpp"
#include "support/waiting_screen.hpp"

namespace {

using rdtest::designText;
using rdtest::ScreenPos;
using rdtest::VtermScreen;
using rdtest::waitingScreen;

// A text as a row shows it: without the blanks at its end.
std::string shown(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}
// "☆" is one column wide on this terminal; the program keeps its two
// columns of the Shift-JIS console by leaving the column after it blank.
std::string keyLine(const char* name) {
  const std::string text = designText(name);
  return text.substr(0, 3) + " " + shown(text.substr(3));
}

const std::string kHeading1 = rdtest::shippedText("answer.heading1");
const std::string kHeading2 = rdtest::shippedText("answer.heading2");
const std::string kFullStopNote = designText("FullStopNoteText");
const std::array<std::string, 6> kLabels = {
    rdtest::shippedText("answer.label1"), rdtest::shippedText("answer.label2"),
    rdtest::shippedText("answer.label3"), rdtest::shippedText("answer.label4"),
    rdtest::shippedText("answer.label5"), rdtest::shippedText("answer.label6")};
// Every label is 38 columns wide: typing begins after it and one space.
constexpr int kTypingColumn = 10 + 38 + 1;
const std::string kInputEnd = designText("InputEndText");
const std::string kInputEndRule = designText("InputEndRuleText");
// After its TAB; its trailing space is blank on the screen, the name follows it.
const std::string kNamePrompt = shown(designText("NamePromptText").substr(1));
// The TAB brings the prompt to column 9; with its space it is 44 columns wide.
constexpr int kNameColumn = 9 + 44;
const std::string kThanks = designText("ThanksText");
const std::string kReenterKey = keyLine("ReenterKeyText");
const std::string kMenuKey = keyLine("MenuKeyText");
const std::string kAnalysisKey = keyLine("AnalysisKeyText");
// The key is read right after the last key line (36 columns from column 14).
constexpr int kKeyWaitColumn = 14 + 36;

const std::string kToAnswers = "nn";  // the keys of the title and question screens

std::string at(int column, const std::string& text) {
  return std::string(static_cast<std::size_t>(column - 1), ' ') + text;
}
std::string label(std::size_t question) {
  return at(10, kLabels[question - 1]);
}

// Rows given must read as given; every other row must be blank.
void expectRows(const VtermScreen& screen, const std::map<int, std::string>& rows) {
  for (int row = 1; row <= 25; ++row) {
    auto it = rows.find(row);
    EXPECT_EQ(screen.rowText(row), it == rows.end() ? "" : it->second) << "row " << row << "\n"
                                                                       << screen.dump();
  }
}

// --------------------------------------------------------- the six degrees --

struct WaitCase {
  const char* why;
  std::string keys;
  std::map<int, std::string> rows;
  ScreenPos cursor;
};

void checkWaits(const std::vector<WaitCase>& cases) {
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.why);
    VtermScreen screen = waitingScreen(c.keys);
    expectRows(screen, c.rows);
    EXPECT_EQ(screen.cursor(), c.cursor) << screen.dump();
  }
}

TEST(AnswerInput, OrdinaryPassScreenByScreen) {
  const std::string group1 = kToAnswers + "0.4.\n0.6.\n0.8.\n";
  const std::string group2 = group1 + "0.5.\n0.9.\n1.\n";
  VtermScreen first = waitingScreen(kToAnswers + "0.4.\n0.6.\n");
  // The note wraps at the console's edge; together its two rows are the text.
  EXPECT_EQ(first.rowText(3) + first.rowText(4), kFullStopNote) << first.dump();
  const std::string row3 = first.rowText(3), row4 = first.rowText(4);

  checkWaits({
      {"the first group stands on rows 5, 7 and 9 until its third answer",
       kToAnswers + "0.4.\n0.6.\n",
       {{1, kHeading1},
        {2, kHeading2},
        {3, row3},
        {4, row4},
        {5, label(1) + " 0.4."},
        {7, label(2) + " 0.6."},
        {9, label(3)}},
       {9, kTypingColumn}},
      {"the third answer removes rows 2 to 9; question 4 is asked on row 5",
       group1,
       {{1, kHeading1}, {5, label(4)}},
       {5, kTypingColumn}},
      {"the second group on the emptied rows",
       group1 + "0.5.\n0.9.\n",
       {{1, kHeading1}, {5, label(4) + " 0.5."}, {7, label(5) + " 0.9."}, {9, label(6)}},
       {9, kTypingColumn}},
      {"the sixth answer removes rows 2 to 9 again; the end lines and the name prompt follow",
       group2,
       {{1, kHeading1}, {2, kInputEnd}, {3, kInputEndRule}, {5, at(9, kNamePrompt)}},
       {5, kNameColumn}},
      {"the name, then thanks and the three key lines",
       group2 + "pemo.\n",
       {{1, kHeading1},
        {2, kInputEnd},
        {3, kInputEndRule},
        {5, at(9, kNamePrompt + " pemo.")},
        {12, at(10, kThanks)},
        {14, at(14, kReenterKey)},
        {16, at(14, kMenuKey)},
        {18, at(14, kAnalysisKey)}},
       {18, kKeyWaitColumn}},
  });
}

TEST(AnswerInput, AttributesAndBellOfTheScreen) {
  VtermScreen screen = waitingScreen(kToAnswers + "0.4.\n0.6.\n0.8.\n0.5.\n0.9.\n1.\npemo.\n");
  const int cyan = 6;
  EXPECT_EQ(screen.cell(1, 1).fg, cyan) << "first heading";
  EXPECT_EQ(screen.cell(12, 10).fg, cyan) << "thanks";
  EXPECT_EQ(screen.cell(12, 10 + 20).fg, cyan) << "thanks, last glyph";
  for (ScreenPos normal : {ScreenPos{2, 3}, ScreenPos{3, 3}, ScreenPos{5, 9}, ScreenPos{14, 14},
                           ScreenPos{16, 14}, ScreenPos{18, 14}}) {
    SCOPED_TRACE(::testing::Message() << normal);
    EXPECT_EQ(screen.cell(normal.row, normal.col).fg, -1);
    EXPECT_FALSE(screen.cell(normal.row, normal.col).blink);
  }
  EXPECT_EQ(screen.bells(), 1) << "the bell after the end line";

  VtermScreen answering = waitingScreen(kToAnswers + "0.4.\n");
  EXPECT_EQ(answering.cell(5, 10).fg, -1) << "labels in the normal colours";
  EXPECT_EQ(answering.cell(5, kTypingColumn).fg, -1) << "and the echo";
  EXPECT_EQ(answering.cell(3, 1).fg, cyan) << "the note stays cyan";
}

// The removal deletes the 8 rows that start 8 rows above the cursor, wherever
// the cursor stands after the third and the sixth answer.
TEST(AnswerInput, GroupRemovalFollowsTheCursor) {
  VtermScreen before = waitingScreen(kToAnswers);
  const std::pair<std::string, std::string> noteRows = {before.rowText(3), before.rowText(4)};
  const std::string late3 = kToAnswers + "0.4.\n0.6.\n0.8\n.\n";
  const std::string oneLine = kToAnswers + "0.4. 0.6. 0.8.\n";
  checkWaits({
      {"third answer completed on row 11: rows 3 to 10 go, the second heading stays",
       late3,
       {{1, kHeading1}, {2, kHeading2}, {5, label(4)}},
       {5, kTypingColumn}},
      {"sixth answer completed on row 11 as well: the end lines start on row 3",
       late3 + "0.5.\n0.9.\n1\n.\n",
       {{1, kHeading1},
        {2, kHeading2},
        {3, kInputEnd},
        {4, kInputEndRule},
        {6, at(9, kNamePrompt)}},
       {6, kNameColumn}},
      {"a reader message and its repeat line push the third answer to row 13: rows 6 to 13 "
       "go, question 4 is written over question 1 and leaves its echo",
       kToAnswers + "0.4.\n0.6.\n0.5\n0.6.\n0.8.\n",
       {{1, kHeading1},
        {2, kHeading2},
        {3, noteRows.first},
        {4, noteRows.second},
        {5, label(4) + " 0.4."}},
       {5, kTypingColumn}},
      {"three answers on one line: no line is read for questions 2 and 3, the cursor stays on "
       "row 9 and rows 1 to 8 go, so the third label moves to row 1",
       oneLine,
       {{1, label(3)}, {5, label(4)}},
       {5, kTypingColumn}},
      {"after that an ordinary second group keeps row 1",
       oneLine + "0.5.\n0.9.\n1.\n",
       {{1, label(3)}, {2, kInputEnd}, {3, kInputEndRule}, {5, at(9, kNamePrompt)}},
       {5, kNameColumn}},
  });
}

// ----------------------------------------------------------------- the name --

TEST(AnswerInput, NameIsTypedAfterItsPrompt) {
  const std::string answered = kToAnswers + "0.4.\n0.6.\n0.8.\n0.5.\n0.9.\n1.\n";
  const std::map<int, std::string> endLines = {{1, kHeading1}, {2, kInputEnd}, {3, kInputEndRule}};
  auto with = [&](std::map<int, std::string> rows) {
    rows.insert(endLines.begin(), endLines.end());
    return rows;
  };
  const std::map<int, std::string> keyLines = {{12, at(10, kThanks)},
                                               {14, at(14, kReenterKey)},
                                               {16, at(14, kMenuKey)},
                                               {18, at(14, kAnalysisKey)}};
  auto withKeys = [&](std::map<int, std::string> rows) {
    rows = with(rows);
    rows.insert(keyLines.begin(), keyLines.end());
    return rows;
  };
  checkWaits({
      {"a name without its full stop waits at column 1 of the next row",
       answered + "pemo\n",
       with({{5, at(9, kNamePrompt + " pemo")}}),
       {6, 1}},
      {"a lone full stop there completes it",
       answered + "pemo\n.\n",
       withKeys({{5, at(9, kNamePrompt + " pemo")}, {6, "."}}),
       {18, kKeyWaitColumn}},
      {"a placeholder is taken as the name",
       answered + "Pemo.\n",
       withKeys({{5, at(9, kNamePrompt + " Pemo.")}}),
       {18, kKeyWaitColumn}},
      {"so is a number",
       answered + "1.\n",
       withKeys({{5, at(9, kNamePrompt + " 1.")}}),
       {18, kKeyWaitColumn}},
  });
}

// ------------------------------------------------- the keys at the end --

const std::string kTitlePrompt = designText("TitlePromptText");
const std::array<std::string, 6> kReviewLabels = {
    rdtest::shippedText("review.label1"), rdtest::shippedText("review.label2"),
    rdtest::shippedText("review.label3"), rdtest::shippedText("review.label4"),
    rdtest::shippedText("review.label5"), rdtest::shippedText("review.label6")};

// Pass k answers 0.k1 to 0.k6, so that the review tells the passes apart.
std::string degree(int pass, int question) {
  return "0." + std::to_string(pass) + std::to_string(question);
}
std::string passKeys(int pass) {
  std::string keys;
  for (int q = 1; q <= 6; ++q) keys += degree(pass, q) + ".\n";
  return keys + "pemo.\n";
}

enum class Next { Input, Title, Review };

// The screen waiting after the last key must be the start of that screen.
void expectWaitingAt(Next next, const VtermScreen& screen) {
  switch (next) {
    case Next::Input:
      EXPECT_EQ(screen.rowText(1), kHeading1) << screen.dump();
      EXPECT_EQ(screen.rowText(5), label(1)) << screen.dump();
      EXPECT_EQ(screen.cursor(), (ScreenPos{5, kTypingColumn})) << screen.dump();
      break;
    case Next::Title:
      EXPECT_EQ(screen.rowText(18), kTitlePrompt) << screen.dump();
      EXPECT_EQ(screen.cursor(), (ScreenPos{18, 10 + 46})) << screen.dump();
      break;
    case Next::Review:
      EXPECT_EQ(screen.rowText(6), at(6, kReviewLabels[0] + degree(1, 1))) << screen.dump();
      EXPECT_EQ(screen.cursor().row, 23) << screen.dump();
      break;
  }
}

// Each pass stores one record; the review shows the first one the store
// holds, so its degrees tell which passes' records are left, and in what order.
TEST(AnswerStore, KeysAtTheEndOfTheInput) {
  struct Case {
    const char* why;
    std::string endKeys;  // the key after each pass, one pass per key
    Next next;            // the screen that follows the last key
    int shownPass;        // whose degrees the review then shows
    bool keyOnNameLine = false;
  } cases[] = {
      {"n leads to the review of the answers just stored", "n", Next::Review, 1},
      {"n typed after the name on its line is taken at once", "n", Next::Review, 1, true},
      {"t asks again after removing the stored answers", "t", Next::Input, 2},
      {"m goes back to the title; the stored answers are gone", "m", Next::Title, 2},
      {"another key asks again and keeps the earlier answers first", "x", Next::Input, 1},
      {"a second such key asks once more, still keeping them", "xx", Next::Input, 1},
      {"a third gives up past this input: the title, and a new start removes them", "xxx",
       Next::Title, 4},
      {"after t the wrong keys ask again four times; t had removed the first pass", "txxxx",
       Next::Input, 2},
      {"and the fifth brings back the title", "txxxxx", Next::Title, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::string keys = kToAnswers;
    int pass = 0;
    for (char key : c.endKeys) {
      keys += passKeys(++pass);
      if (c.keyOnNameLine)
        keys.insert(keys.size() - 1, std::string(" ") + key);
      else
        keys += key;
    }
    expectWaitingAt(c.next, waitingScreen(keys));

    // On to the review, through the running program.
    if (c.next == Next::Title) keys += kToAnswers;
    if (c.next != Next::Review) keys += passKeys(pass + 1) + "n";
    VtermScreen review = rdtest::screenAfter(keys);
    for (int item = 1; item <= 6; ++item) {
      EXPECT_EQ(
          review.rowText(4 + 2 * item),
          at(6, kReviewLabels[static_cast<std::size_t>(item - 1)] + degree(c.shownPass, item)))
          << "item " << item << "\n"
          << review.dump();
    }
  }
}

}  // namespace
