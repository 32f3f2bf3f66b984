#include "flow/resume_stack.hpp"

namespace retinadiag {

void ResumeStack::push(const ResumePoint& point) {
  if (std::holds_alternative<MainLoopRestart>(point)) points_.clear();
  if (points_.size() >= kCapacity)
    // "画面の戻り先の記録が一杯です。" (no room left to note where to go back to)
    throw ResumeStackFull{
        "\x89\xe6\x96\xca\x82\xcc\x96\xdf\x82\xe8\x90\xe6\x82\xcc\x8b\x4c\x98\x5e"
        "\x82\xaa\x88\xea\x94\x74\x82\xc5\x82\xb7\x81\x42\r\n"};
  points_.push_back(point);
}

void ResumeStack::pop() {
  if (points_.size() > 1) points_.pop_back();
}

}  // namespace retinadiag
