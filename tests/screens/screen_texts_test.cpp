// The constant texts as bytes: each expectation is the expected text
// written out in UTF-8 (support/design_texts), encoded to Shift-JIS with iconv; a single byte
// astray breaks the layout.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

#include "analysis/analysis_texts.hpp"
#include "flow/abort_exit_texts.hpp"
#include "flow/resume_stack_texts.hpp"
#include "questionnaire/answer_input_texts.hpp"
#include "screens/screen_texts.hpp"
#include "services/reader/reader_messages.hpp"
#include "services/store/answer_store_texts.hpp"
#include "support/design_texts.hpp"
#include "support/program_run.hpp"
#include "support/shift_jis.hpp"

namespace {

using namespace retinadiag;
using rdtest::toShiftJis;

TEST(ScreenTexts, BytesAreTheShiftJisOfTheDesign) {
  using namespace retinadiag;
  std::map<std::string, std::string_view> program = {
      {"TitleBoxText", kTitleBoxText},
      {"TitlePromptText", kTitlePromptText},
      {"QuestionBoxText", kQuestionBoxText},
      {"QuestionPromptText", kQuestionPromptText},
      {"FullStopNoteText", kFullStopNoteText},
      {"InputEndText", kInputEndText},
      {"InputEndRuleText", kInputEndRuleText},
      {"NamePromptText", kNamePromptText},
      {"ThanksText", kThanksText},
      {"ReenterKeyText", kReenterKeyText},
      {"MenuKeyText", kMenuKeyText},
      {"AnalysisKeyText", kAnalysisKeyText},
      {"AgreementHeaderText", kAgreementHeaderText},
      {"CaseChoiceTextA", kCaseChoiceTextA},
      {"CaseChoiceTextB", kCaseChoiceTextB},
      {"CaseChoiceTextC", kCaseChoiceTextC},
      {"CaseChoiceTextD", kCaseChoiceTextD},
      {"CaseChoiceTextE", kCaseChoiceTextE},
      {"CaseChoiceTextF", kCaseChoiceTextF},
      {"AdviceTextA", kAdviceTextA},
      {"AdviceTextB", kAdviceTextB},
      {"AdviceTextC", kAdviceTextC},
      {"AdviceTextD", kAdviceTextD},
      {"AdviceTextE", kAdviceTextE},
      {"AdviceTextF", kAdviceTextF},
      {"ClosingMenuText", kClosingMenuText},
      {"ResumeStackFullText", kResumeStackFullText},
      {"StoreFullText", kStoreFullText},
      {"OutOfMemoryText", kOutOfMemoryText},
  };
  for (int error = 1; error <= 10; ++error)
    program["ReaderErrorText" + std::to_string(error)] =
        readerErrorText(static_cast<ReaderError>(error));
  for (const rdtest::DesignText& text : rdtest::designTexts()) {
    SCOPED_TRACE(text.name);
    ASSERT_TRUE(program.count(text.name)) << "the program has no such text";
    EXPECT_EQ(rdtest::printable(program[text.name]), rdtest::printable(toShiftJis(text.utf8)));
    program.erase(text.name);
  }
  for (const auto& [name, bytes] : program)
    ADD_FAILURE() << name << " is not among the expected texts";
}

// The title's last line ends in a credit of exactly 20 columns chosen by the
// program's authors; everything else is fixed, and only that width keeps the
// question box's top border above its sides.
TEST(ScreenTexts, BigTitleLeavesTheCursorInColumn68) {
  std::string_view big = kBigTitleText;
  std::string before = toShiftJis(rdtest::bigTitleBeforeCredit());
  ASSERT_EQ(rdtest::printable(big.substr(0, before.size())), rdtest::printable(before));
  std::string_view credit = big.substr(before.size());
  ASSERT_EQ(credit.size(), 21u);
  for (char c : credit) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "credit must be half-width";
  EXPECT_EQ(credit.back(), ' ');
}

}  // namespace
