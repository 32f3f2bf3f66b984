// What draws the whole screen again, for the terminal to call after a stop
// and after the window changed size.
#pragma once

namespace retinadiag {

class ScreenRedraw {
 public:
  virtual ~ScreenRedraw() = default;
  virtual void redraw() = 0;
  // The terminal's rows now, before it is drawn again after a new size.
  virtual void resize(int rows) = 0;
};

}  // namespace retinadiag
