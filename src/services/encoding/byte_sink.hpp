// Where bytes are written: the console for the reader's messages, the
// terminal's writer for what the screen picture sends, the terminal for
// what the writer made.
#pragma once

#include <string_view>

namespace retinadiag {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::string_view bytes) = 0;
};

}  // namespace retinadiag
