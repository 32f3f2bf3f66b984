// Thrown where the program cannot go on with the questionnaire: a keyboard
// break, the end of the input at a key wait, or a service that ran out of
// room. The main loop catches it and ends through the abort exit; memory
// running out anywhere ends the same way, after kOutOfMemoryText.
#pragma once

#include <string>

namespace retinadiag {

struct AbortExit {
  // Shift-JIS text written before the abort exit's own text; empty for a
  // keyboard break or the end of the input.
  std::string message;
};

// "メモリが足りなくなりました。" (memory has run out), in Shift-JIS.
inline constexpr char kOutOfMemoryText[] =
    "\x83\x81\x83\x82\x83\x8a\x82\xaa\x91\xab\x82\xe8\x82\xc8\x82\xad\x82\xc8"
    "\x82\xe8\x82\xdc\x82\xb5\x82\xbd\x81\x42\r\n";

}  // namespace retinadiag
