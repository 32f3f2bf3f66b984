// The typed line that readKey and readTerm share. Bytes left in it after an
// entry (type-ahead) are used before the keyboard is asked again.
#pragma once

#include <cstddef>
#include <string>

namespace retinadiag {

// Longest line the editor accepts, in Shift-JIS bytes, before CR LF.
inline constexpr std::size_t kKeyboardLineLimit = 124;

// Byte that stands in a line where the input ended (Ctrl-Z, or the end of a
// pipe or file).
inline constexpr char kEndOfInputByte = 26;

struct KeyboardLine {
  std::string bytes;
  std::size_t next = 0;  // first unread byte

  bool exhausted() const { return next >= bytes.size(); }
};

class LineEditor {
 public:
  virtual ~LineEditor() = default;
  // Reads one edited line from the keyboard, echoing it. Afterwards
  // line.bytes holds the line followed by CR LF and line.next is 0. Where the
  // input ends (a typed Ctrl-Z, or the end of a pipe or file) the byte 26
  // stands last before CR LF, and every later call gives a line that is just
  // byte 26, CR, LF. Throws AbortExit on a keyboard break.
  virtual void readLine(KeyboardLine& line) = 0;
};

}  // namespace retinadiag
