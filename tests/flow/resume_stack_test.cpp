// The resume stack's restart rule and bound.
#include <gtest/gtest.h>

#include "flow/resume_stack.hpp"
#include "support/design_texts.hpp"
#include "support/program_run.hpp"

namespace {

using namespace retinadiag;

TEST(ResumeStack, RestartDropsWhatCanNeverBeResumed) {
  ResumeStack stack;
  stack.push(MainLoopRestart{});
  stack.push(ClearVariantsPoint{Place::TitleScreen});
  // Four different numbers, 1, 5, 2 and 7, so a swapped pair or field would show in the checks
  // below.
  stack.push(RecordCursorPoint(RecordKey::Expert, {1, 5}, Place::AgreementRows, {2, 7}));
  EXPECT_EQ(stack.size(), 3u);
  const auto& table = std::get<RecordCursorPoint>(stack.top());
  EXPECT_EQ(table.cursor().generation, 1u);
  EXPECT_EQ(table.cursor().slot, 5);
  EXPECT_EQ(table.answers().generation, 2u);
  EXPECT_EQ(table.answers().slot, 7);
  // A restart point takes the place of the three entries already there, so the size becomes 1 and
  // not 4.
  stack.push(MainLoopRestart{});
  EXPECT_EQ(stack.size(), 1u);
  // The bottom restart point never runs out.
  stack.pop();
  EXPECT_EQ(stack.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<MainLoopRestart>(stack.top()));
}

TEST(ResumeStack, FullStackEndsTheProgramWithItsOwnMessage) {
  ResumeStack stack;
  stack.push(MainLoopRestart{});
  // Stops at exactly kCapacity, so the push inside the try block is the first one too many.
  while (stack.size() < ResumeStack::kCapacity)
    stack.push(ClearVariantsPoint{Place::AnswerInputScreen});
  try {
    stack.push(ClearVariantsPoint{Place::AnswerInputScreen});
    // Reached only when the push did not throw; without it the test would then pass unnoticed.
    FAIL() << "a full stack took one more point";
  } catch (const ResumeStackFull& full) {
    EXPECT_EQ(rdtest::printable(full.message),
              rdtest::printable(rdtest::designBytes("ResumeStackFullText")));
  }
}

}  // namespace
