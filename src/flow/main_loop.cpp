#include <new>
#include <optional>
#include <variant>

#include "analysis/analysis.hpp"
#include "analysis/expert_record.hpp"
#include "flow/abort_exit_texts.hpp"
#include "flow/program.hpp"
#include "flow/resume_stack.hpp"
#include "questionnaire/questionnaire.hpp"
#include "screens/fixed_screens.hpp"
#include "services/terminal/abort_exit.hpp"

namespace retinadiag {
namespace {

constexpr std::size_t kRecordElements = 7;

// The navigation as a state machine over places. Each screen runs, returns
// its key, and only this loop decides where to go next, pushes resume points
// and resumes them.
class MainLoop {
 public:
  MainLoop(ConsoleIo& io, const Wording& wording) : io_(io), wording_(wording) {}

  // Returns when the closing menu is answered with anything but n.
  void run();

 private:
  // Where the program goes on after a screen gives up.
  Place giveUp();
  // The first record under the key, taken for the screen in progress, with
  // a point to go on from it later; gives up when there is none.
  Place lookUp(RecordKey key, Place after);
  // Each kind of point resumed: the place to go on at, or nothing when the
  // point has run out and the next older one is to be taken.
  std::optional<Place> resume(MainLoopRestart) { return Place::MainLoopClear; }
  std::optional<Place> resume(ClearVariantsPoint& point);
  std::optional<Place> resume(RecordCursorPoint& point);
  void clearStores(ClearVariant variant);
  // The first variant, with a point that can take the others later; the
  // program goes on at `after`.
  Place clearStoresStep(Place after);
  std::string_view keyName(RecordKey key) const {
    return key == RecordKey::Respondent ? wording_.respondentKey : wording_.expertKey;
  }

  ConsoleIo& io_;
  const Wording& wording_;
  AnswerStore store_;
  ResumeStack stack_;
  // The records the screen in progress has taken.
  FoundRecord respondent_;
  FoundRecord expert_;
};

void MainLoop::clearStores(ClearVariant variant) {
  switch (variant) {
    case ClearVariant::RemoveRespondentRecords:
      store_.eraseKey(wording_.respondentKey);
      break;
    case ClearVariant::RemoveExpertRecords:
      store_.eraseKey(wording_.expertKey);
      break;
    case ClearVariant::RemoveNothing:
      break;
  }
}

Place MainLoop::clearStoresStep(Place after) {
  clearStores(ClearVariant::RemoveRespondentRecords);
  stack_.push(ClearVariantsPoint{after});
  return after;
}

void MainLoop::run() {
  Place place = Place::MainLoop;
  for (;;) {
    switch (place) {
      case Place::MainLoop:
        stack_.push(MainLoopRestart{});
        place = Place::MainLoopClear;
        break;
      case Place::MainLoopClear:
        place = clearStoresStep(Place::TitleScreen);
        break;
      case Place::TitleScreen:
        place = showTitleScreen(io_) == 'n' ? Place::QuestionScreen : giveUp();
        break;
      case Place::QuestionScreen:
        if (showQuestionScreen(io_) == 'n') place = Place::AnswerInput;
        break;
      case Place::AnswerInput:
        place = clearStoresStep(Place::AnswerInputScreen);
        break;
      case Place::AnswerInputScreen:
        switch (showAnswerInputScreen(io_, wording_, store_)) {
          case 'm':
            place = Place::MainLoop;
            break;
          case 'n':
            place = Place::ReviewScreen;
            break;
          case 't':
            place = Place::AnswerInput;
            break;
          default:
            place = giveUp();
        }
        break;
      case Place::ReviewScreen:
        showReviewHeading(io_, wording_);
        place = lookUp(RecordKey::Respondent, Place::ReviewAnswers);
        break;
      case Place::ReviewAnswers:
        place = showReviewAnswers(io_, wording_, *respondent_.record) == 'n' ? Place::AgreementTable
                                                                             : Place::ReviewScreen;
        break;
      case Place::AgreementTable:
        showAgreementHeader(io_);
        // A new copy of the expected degrees at the front of their key.
        storeExpertRecord(store_, wording_);
        place = lookUp(RecordKey::Respondent, Place::AgreementExpertLookup);
        break;
      case Place::AgreementExpertLookup:
        place = lookUp(RecordKey::Expert, Place::AgreementRows);
        break;
      case Place::AgreementRows: {
        showAgreementRows(io_, *respondent_.record, *expert_.record);
        showCaseChoice(io_);
        if (!showClosingMenu(io_).isName("n")) {
          io_.console.setAttributes(kAllOff);
          return;
        }
        place = Place::TitleScreen;
        break;
      }
    }
  }
}

Place MainLoop::lookUp(RecordKey key, Place after) {
  auto found = store_.findRecord(keyName(key), kRecordElements);
  if (!found) return giveUp();
  // The expert lookup's point also holds the answers the table already took.
  RecordCursor answers = key == RecordKey::Expert ? respondent_.cursor : RecordCursor{};
  (key == RecordKey::Respondent ? respondent_ : expert_) = *found;
  stack_.push(RecordCursorPoint(key, found->cursor, after, answers));
  return after;
}

Place MainLoop::giveUp() {
  for (;;) {
    std::optional<Place> place =
        std::visit([this](auto& point) { return resume(point); }, stack_.top());
    if (place) return *place;
    stack_.pop();
  }
}

std::optional<Place> MainLoop::resume(ClearVariantsPoint& point) {
  ClearVariantsPoint taken = point;
  if (taken.next == ClearVariant::RemoveNothing)
    stack_.pop();
  else
    point.next = ClearVariant::RemoveNothing;
  clearStores(taken.next);
  return taken.place;
}

std::optional<Place> MainLoop::resume(RecordCursorPoint& point) {
  auto next = store_.findNext(keyName(point.key), point.cursor(), kRecordElements);
  if (!next) return std::nullopt;
  if (point.key == RecordKey::Respondent) {
    respondent_ = *next;
  } else {
    // The answers the table was shown with are still stored: the only step
    // that removes answers is a clearing pushed above this point, and that
    // clearing removes the expected degrees before it is used up, so findNext
    // above has run out first.
    expert_ = *next;
    respondent_ = {store_.recordAt(wording_.respondentKey, point.answers()), point.answers()};
  }
  point = RecordCursorPoint(point.key, next->cursor, point.place, point.answers());
  return point.place;
}

}  // namespace

int runProgram(ConsoleIo& io, const Wording& wording) {
  std::string message;
  try {
    MainLoop(io, wording).run();
    io.console.flush();
    return 0;
  } catch (const AbortExit&) {
    // A keyboard break or the end of the input: the abort text alone.
  } catch (const ResumeStackFull& full) {
    message = full.message;
  } catch (const StoreFull& full) {
    message = full.message;
  } catch (const std::bad_alloc&) {
    // The loop's store and points are freed by now, so the texts can be written.
    message = kOutOfMemoryText;
  }
  // The texts are drawn as made ones, so that nothing is kept of them: the
  // way out needs no memory of its own.
  try {
    io.console.writeMade(message);
    io.console.writeMade(wording.abortText);
    io.console.setAttributes(kWhite);
    // The shell's prompt then starts on a row of its own.
    io.console.newLine();
    io.console.flush();
  } catch (const AbortExit&) {
    // A second keyboard break while the text is written: it ends all the same.
  } catch (const std::bad_alloc&) {
    // No room even for what is sent: it ends all the same.
  }
  // White is not every terminal's own colour: the shell's prompt comes in
  // the terminal's colours.
  try {
    io.console.setAttributes(kAllOff);
    io.console.flush();
  } catch (const AbortExit&) {
  } catch (const std::bad_alloc&) {
  }
  return 0;
}

}  // namespace retinadiag
