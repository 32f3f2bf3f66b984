// Where the console operations send their bytes. The bytes are Shift-JIS text
// and ECMA-48 control sequences; the receiver brings them to the terminal
// (converting the encoding where needed) before send returns.
#pragma once

#include <string_view>

namespace retinadiag {

class ScreenOutput {
 public:
  virtual ~ScreenOutput() = default;
  virtual void send(std::string_view bytes) = 0;
};

}  // namespace retinadiag
