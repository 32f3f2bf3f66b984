// Where the console operations send their bytes. The bytes are Shift-JIS text
// and ECMA-48 control sequences; the receiver brings them to the terminal
// (converting the encoding where needed), at the latest when it is flushed.
#pragma once

#include <string_view>

namespace retinadiag {

class ScreenOutput {
 public:
  virtual ~ScreenOutput() = default;
  virtual void send(std::string_view bytes) = 0;
  // Bytes of a text that may come again, unchanged, from the same place (a
  // screen's constant text): the receiver may keep what it made of them.
  virtual void sendKeepable(std::string_view bytes) { send(bytes); }
  // What was sent goes on towards the terminal now: before a wait for input
  // and at the end. A receiver that holds nothing has nothing to do.
  virtual void flush() {}
};

}  // namespace retinadiag
