// ResumeStack: where the program goes on when a screen gives up.
//
// A point is plain data: the kind, the place to continue at and what the
// screen had already taken there (the record in use). Resuming a point never
// calls back into a screen that is still running, so no number of passes or
// wrong keys can grow the C++ call stack.
#pragma once

#include <cstdint>
#include <deque>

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

// Kept small: a session adds four points per pass.
struct ResumePoint {
  enum class Kind : std::uint8_t { MainLoopRestart, ClearVariants, RecordCursor };

  RecordCursor cursor() const { return {generation, slot}; }
  RecordCursor respondent() const { return {respondentGeneration, respondentSlot}; }

  std::int64_t slot = 0;            // RecordCursor: the record in use
  std::int64_t respondentSlot = 0;  // the table's expert lookup: the answers already taken
  std::uint32_t generation = 0;
  std::uint32_t respondentGeneration = 0;
  Kind kind = Kind::MainLoopRestart;
  Place place = Place::MainLoopClear;
  std::uint8_t nextVariant = 2;           // ClearVariants: 2, then 3
  RecordKey key = RecordKey::Respondent;  // RecordCursor
};

class ResumeStack {
 public:
  // Most points kept; past it the program ends rather than run out of memory.
  static constexpr std::size_t kCapacity = 2'000'000;

  // A main-loop restart never runs out, so the points below it can never be
  // resumed again: they are dropped.
  void pushMainLoopRestart();
  void pushClearVariants(Place place);
  void pushRecordCursor(RecordKey key, RecordCursor cursor, Place place,
                        RecordCursor respondent = {});

  ResumePoint& top() { return points_.back(); }
  // Removes the newest point; the bottom restart point stays.
  void pop();
  std::size_t size() const { return points_.size(); }

 private:
  void push(const ResumePoint& point);

  std::deque<ResumePoint> points_;  // grows by blocks, without slack to copy
};

}  // namespace retinadiag
