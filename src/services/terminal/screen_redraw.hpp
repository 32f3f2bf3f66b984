// What draws the whole screen again, for the terminal to call after a stop
// and after the window changed size.
#pragma once

namespace retinadiag {

class ScreenRedraw {
 public:
  virtual ~ScreenRedraw() = default;
  virtual void redraw() = 0;
};

}  // namespace retinadiag
