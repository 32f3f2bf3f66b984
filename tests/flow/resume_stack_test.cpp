// The resume stack's restart rule and bound.
#include <gtest/gtest.h>

#include "flow/resume_stack.hpp"
#include "services/terminal/abort_exit.hpp"

namespace {

using namespace retinadiag;

TEST(ResumeStack, RestartDropsWhatCanNeverBeResumed) {
  ResumeStack stack;
  stack.pushMainLoopRestart();
  stack.pushClearVariants(Place::TitleScreen);
  stack.pushRecordCursor(RecordKey::Expert, {1, 5}, Place::AgreementRows, {2, 7});
  EXPECT_EQ(stack.size(), 3u);
  EXPECT_EQ(stack.top().cursor().slot, 5);
  EXPECT_EQ(stack.top().respondent().generation, 2u);
  stack.pushMainLoopRestart();
  EXPECT_EQ(stack.size(), 1u);
  // The bottom restart point never runs out.
  stack.pop();
  EXPECT_EQ(stack.size(), 1u);
  EXPECT_EQ(stack.top().kind, ResumePoint::Kind::MainLoopRestart);
}

TEST(ResumeStack, FullStackEndsTheProgramWithItsOwnMessage) {
  ResumeStack stack;
  stack.pushMainLoopRestart();
  while (stack.size() < ResumeStack::kCapacity) stack.pushClearVariants(Place::AnswerInputScreen);
  try {
    stack.pushClearVariants(Place::AnswerInputScreen);
    FAIL() << "a full stack took one more point";
  } catch (const AbortExit& abort) {
    EXPECT_FALSE(abort.message.empty());
  }
}

}  // namespace
