#include "flow/resume_stack.hpp"

#include "flow/resume_stack_texts.hpp"

namespace retinadiag {

void ResumeStack::push(const ResumePoint& point) {
  // Clearing before the capacity check lets a restart be pushed even onto a full stack.
  if (std::holds_alternative<MainLoopRestart>(point)) points_.clear();
  if (points_.size() >= kCapacity) throw ResumeStackFull{std::string(kResumeStackFullText)};
  points_.push_back(point);
}

void ResumeStack::pop() {
  // giveUp calls top() again after popping, so one point must remain.
  if (points_.size() > 1) points_.pop_back();
}

}  // namespace retinadiag
