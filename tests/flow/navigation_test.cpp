// Where each key leads, run through the real program with keys on standard
// input: the order of the screens it draws, and which stored answers the
// analysis then shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/design_texts.hpp"
#include "support/program_run.hpp"
#include "support/shift_jis.hpp"
#include "support/shipped_texts.hpp"
#include "support/vterm_screen.hpp"

namespace {

using rdtest::runChild;

// A text that only the start of each screen writes, as the terminal shows it.
struct Marker {
  const char* screen;
  std::string text;
};

const std::vector<Marker>& markers() {
  static const std::vector<Marker> all = {
      {"Title", rdtest::designText("TitlePromptText")},
      {"Question", rdtest::designLine("QuestionBoxText", 2)},
      // The note's first row: the wrap after column 80 is sent as CR LF.
      {"Input", rdtest::splitAtColumn(rdtest::designText("FullStopNoteText"), 80).first},
      {"Review", rdtest::shippedText("review.heading")},
      {"Table", rdtest::designLine("AgreementHeaderText", 2)},
      {"Closing", rdtest::designText("ClosingMenuText")},
      {"Abort", rdtest::shippedText("abort.text")},
  };
  return all;
}

// The screens in the order the output draws them.
std::string screensDrawn(const std::string& out) {
  std::string order;
  for (std::size_t at = 0;;) {
    std::size_t best = std::string::npos;
    const Marker* found = nullptr;
    for (const Marker& m : markers()) {
      std::size_t p = out.find(m.text, at);
      if (p < best) best = p, found = &m;
    }
    if (!found) return order;
    if (!order.empty()) order += ' ';
    order += found->screen;
    at = best + found->text.size();
  }
}

std::string answers(const char* a, const char* b, const char* c, const char* d, const char* e,
                    const char* f) {
  return std::string(a) + ".\r" + b + ".\r" + c + ".\r" + d + ".\r" + e + ".\r" + f + ".\r";
}

// Two sets of degrees that tell the passes apart on the analysis screens.
const std::string kFirst = answers("0.1", "0.2", "0.3", "0.4", "0.5", "0.6") + "pemo.\r";
const std::string kSecond = answers("0.9", "0.8", "0.7", "0.6", "0.5", "0.4") + "momo.\r";
const std::string kThird = answers("1", "1", "1", "1", "1", "1") + "toto.\r";

// From the end of the answer input through the analysis to the closing menu.
const std::string kAnalysis = "nnb";

TEST(Navigation, KeysLeadToScreens) {
  struct Case {
    const char* why;
    std::string keys;
    const char* screens;
  };
  const Case cases[] = {
      {"nothing typed: the title waits, the end of input ends the program", "", "Title Abort"},
      {"a wrong key at the title gives up; the title comes back, every time", "xN",
       "Title Title Title Abort"},
      {"blanks and controls at a key wait do not count", " \r\t\x01n", "Title Question Abort"},
      {"a wrong key at the question screen draws it again", "nxN",
       "Title Question Question Question Abort"},
      {"m at the end of the input goes back to the title", "nn" + kFirst + "m",
       "Title Question Input Title Abort"},
      {"t at the end of the input asks everything again", "nn" + kFirst + "t",
       "Title Question Input Input Abort"},
      {"another key asks again twice, then the main loop's points bring the title",
       "nn" + kFirst + "x" + kSecond + "x" + kThird + "x",
       "Title Question Input Input Input Title Abort"},
      {"after t, wrong keys run the input four times before the title comes back",
       "nn" + kFirst + "t" + kFirst + "x" + kFirst + "x" + kFirst + "x" + kFirst + "x" + kFirst +
           "x",
       "Title Question Input Input Input Input Input Input Title Abort"},
      // The first pass's table and review points are resumed after the answers
      // they took were removed (and others stored since): they find nothing,
      // and the first input's own point runs the input again.
      {"a resumed lookup whose answers were removed finds none of the newer ones",
       "nn" + kFirst + kAnalysis + "n.\rnn" + kSecond + "x" + kSecond + "x" + kSecond + "x",
       "Title Question Input Review Table Closing Title Question Input Input Input Input Abort"},
      {"a wrong key at the review draws it again; the end of input answers the closing menu",
       "nn" + kFirst + "nxnb", "Title Question Input Review Review Table Closing"},
      {"any key without advice goes straight to the closing menu", "nn" + kFirst + "nnZn.\r",
       "Title Question Input Review Table Closing Title Abort"},
      {"an answer other than n. at the closing menu ends the program",
       "nn" + kFirst + kAnalysis + "m.\r", "Title Question Input Review Table Closing"},
      {"after a complete pass a wrong key at the title leads into the input",
       "nn" + kFirst + kAnalysis + "n.\rx",
       "Title Question Input Review Table Closing Title "
       "Input Abort"},
      {"with two expert copies a wrong key at the title draws the rows again, without clearing",
       "nn" + kFirst + kAnalysis + "n.\rnn" + kSecond + kAnalysis + "n.\rxb",
       "Title Question Input Review Table Closing Title Question Input Review Table Closing "
       "Title Closing"},
      // Two wrong keys use up the first clearing. The input's clearing point
      // runs the input twice; in between a table stores two expert copies,
      // whose record points draw the rows again over the title. The wrong key
      // after the second input resumes the main loop's restart: its clearing
      // leaves a point whose next wrong key removes those copies, so the last
      // table has one copy only and a wrong key goes on into the input.
      {"a main-loop restart resumed after several passes runs its clearing: no older expert "
       "copies come back over the title",
       "xxnn" + kFirst + "x" + kSecond + kAnalysis + "n.\r" + "xbn.\r" + "xnbn.\r" +
           "xbn.\rxbn.\rxbn.\r" + "x" + kThird + "x" + "xxnn" + kFirst + kAnalysis + "n.\rx",
       "Title Title Title Question Input Input Review Table Closing Title Closing "
       "Title Table Closing Title Closing Title Closing Title Closing Title Input Title "
       "Title Title Question Input Review Table Closing Title Input Abort"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    auto run = runChild(c.keys);
    EXPECT_TRUE(run.status.exitedWith(0)) << run.describe();
    EXPECT_EQ(screensDrawn(run.out), c.screens);
  }
}

// The degrees the agreement table shows in column 62 of rows 8 to 13.
std::vector<std::string> tableDegrees(const rdtest::VtermScreen& screen) {
  std::vector<std::string> degrees;
  for (int row = 8; row <= 13; ++row) {
    std::string text = screen.textAt(row, 62, 3);
    degrees.push_back(text.substr(0, text.find(' ')));
  }
  return degrees;
}

TEST(Navigation, AnalysisReadsTheRecordThatTheStoreHoldsFirst) {
  const std::vector<std::string> first = {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6"};
  const std::vector<std::string> second = {"0.9", "0.8", "0.7", "0.6", "0.5", "0.4"};
  const std::vector<std::string> third = {"1", "1", "1", "1", "1", "1"};
  struct Case {
    const char* why;
    std::string keys;
    std::vector<std::string> degrees;
  };
  const Case cases[] = {
      {"one pass", "nn" + kFirst + kAnalysis, first},
      {"t removes the earlier answers", "nn" + kFirst + "t" + kSecond + kAnalysis, second},
      {"another key keeps them first in the store", "nn" + kFirst + "x" + kSecond + kAnalysis,
       first},
      {"m removes them too", "nn" + kFirst + "m" + "nn" + kSecond + kAnalysis, second},
      {"after a pass and a wrong key at the title the earlier answers stay first",
       "nn" + kFirst + kAnalysis + "n.\rx" + kSecond + kAnalysis, first},
      {"a second stored record is shown when the table's answer point is resumed",
       "nn" + kFirst + "x" + kSecond + kAnalysis + "n.\rx", second},
      // The giving up of a wrong key at the title after a pass (usual case
      // 3) removes the expert copies, so the next table has one copy only:
      // its resumed point has no next copy and the answers' point goes on.
      {"a wrong key at the title after a pass removed the expert copies",
       "nn" + kFirst + kAnalysis + "n.\rx" + kSecond + kAnalysis + "n.\rx", second},
      // So does a wrong key at the end of the input (usual case 2) after a
      // pass; the answers typed after it are the ones then resumed.
      {"a wrong key at the end of the input after a pass removed them too",
       "nn" + kFirst + kAnalysis + "n.\rnn" + kSecond + "x" + kThird + kAnalysis + "n.\rx", third},
      {"after t then a wrong key, the third pass's record follows the second's",
       "nn" + kFirst + "t" + kSecond + "x" + kThird + kAnalysis + "n.\rx", third},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    rdtest::VtermScreen screen = rdtest::screenAfter(c.keys);
    EXPECT_EQ(tableDegrees(screen), c.degrees) << screen.dump();
  }
}

TEST(Navigation, ResumedReviewGoesOnWithTheNextRecordWithoutClearing) {
  // Two records. The table's own points are used up first (its answer point
  // shows the second record once); the next wrong key at the title resumes
  // the review's point, which writes the second record's answers below the
  // title screen, without its heading, and waits at its prompt.
  std::string keys = "nn" + kFirst + "x" + kSecond + kAnalysis + "n.\rx" + "b" + "n.\rx";
  auto run = runChild(keys);
  EXPECT_EQ(screensDrawn(run.out),
            "Title Question Input Input Review Table Closing Title Closing Title Abort");
  rdtest::VtermScreen screen = rdtest::screenAfter(keys);
  // The first review label, then the second record's first degree.
  EXPECT_TRUE(screen.find(rdtest::shippedText("review.label1") + "0.9")) << screen.dump();
  EXPECT_TRUE(screen.find(rdtest::shippedText("review.prompt"))) << screen.dump();
}

TEST(Navigation, EndOfInputAtEveryWaitEndsTheProgram) {
  const std::string pass = "nn" + kFirst + kAnalysis;
  for (std::size_t cut = 0; cut <= pass.size(); ++cut) {
    SCOPED_TRACE("keys cut after " + std::to_string(cut) + " bytes");
    auto run = runChild(pass.substr(0, cut));
    EXPECT_TRUE(run.status.exitedWith(0)) << run.describe();
  }
}

}  // namespace
