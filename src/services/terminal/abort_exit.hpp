// Thrown where the program cannot go on with the questionnaire: a keyboard
// break, the end of the input at a key wait, or a service that ran out of
// room. The main loop catches it and ends through the abort exit.
#pragma once

#include <string>

namespace retinadiag {

struct AbortExit {
  // Shift-JIS text written before the abort exit's own text; empty for a
  // keyboard break or the end of the input.
  std::string message;
};

}  // namespace retinadiag
