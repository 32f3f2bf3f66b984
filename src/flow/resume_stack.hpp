// ResumeStack: where the program goes on when a screen gives up.
//
// A point is plain data: one of three kinds, each holding what it needs to
// go on (the place to continue at, the next variant of a clearing, the
// record in use). Resuming a point never calls back into a screen that is
// still running, so no number of passes or wrong keys can grow the C++ call
// stack.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <variant>

#include "services/store/answer_store.hpp"

namespace retinadiag {

// The places of the navigation: the start of each screen, and the places
// right after a step that a point can hold.
enum class Place : std::uint8_t {
  MainLoop,       // push the main loop's restart point
  MainLoopClear,  // clear the answers, then the title screen
  TitleScreen,
  QuestionScreen,
  AnswerInput,        // clear the answers, then the screen
  AnswerInputScreen,  // the screen from its clearing on
  ReviewScreen,
  ReviewAnswers,  // after the review's lookup of the answers
  AgreementTable,
  AgreementExpertLookup,  // after the table's lookup of the answers
  AgreementRows,          // after the table's lookup of the expected degrees
};

enum class RecordKey : std::uint8_t { Respondent, Expert };

// The variants of the clearStores step, in the order they are taken.
enum class ClearVariant : std::uint8_t {
  RemoveRespondentRecords,
  RemoveExpertRecords,
  RemoveNothing,
};

// Pushed on entering the main loop; resumed, the loop runs again from its
// clearing. It never runs out.
struct MainLoopRestart {};

// Pushed by a clearStores step after its first variant; resumed, the next
// variant runs and the program goes on at the place after the step.
struct ClearVariantsPoint {
  Place place;
  ClearVariant next = ClearVariant::RemoveExpertRecords;
};

// Pushed by a lookup that found a record; resumed, the next record under the
// key is taken and the screen goes on at the place after its lookup.
struct RecordCursorPoint {
  RecordCursorPoint(RecordKey lookedUp, RecordCursor record, Place after, RecordCursor shown = {})
      : slot(record.slot),
        answersSlot(shown.slot),
        generation(record.generation),
        answersGeneration(shown.generation),
        key(lookedUp),
        place(after) {}

  // The record in use.
  RecordCursor cursor() const { return {generation, slot}; }
  // The table's expert lookup: the answers the table was shown with.
  RecordCursor answers() const { return {answersGeneration, answersSlot}; }

  // The cursors apart, without their padding: a session adds four points
  // per pass.
  std::int64_t slot;
  std::int64_t answersSlot;
  std::uint32_t generation;
  std::uint32_t answersGeneration;
  RecordKey key;
  Place place;
};

// Thrown when a point would go past the stack's capacity; the program then
// ends through its abort exit after writing the message.
struct ResumeStackFull {
  std::string message;  // Shift-JIS, ending in CR LF
};

using ResumePoint = std::variant<MainLoopRestart, ClearVariantsPoint, RecordCursorPoint>;
static_assert(sizeof(ResumePoint) <= 40, "four points a pass must stay well under 256 bytes");

class ResumeStack {
 public:
  // Most points kept; past it the program ends rather than run out of memory.
  static constexpr std::size_t kCapacity = 2'000'000;

  // A main-loop restart never runs out, so the points below it can never be
  // resumed again: pushing one drops them. Throws ResumeStackFull when full.
  void push(const ResumePoint& point);

  ResumePoint& top() { return points_.back(); }
  // Removes the newest point; the bottom restart point stays.
  void pop();
  std::size_t size() const { return points_.size(); }

 private:
  std::deque<ResumePoint> points_;  // grows by blocks, without slack to copy
};

}  // namespace retinadiag
