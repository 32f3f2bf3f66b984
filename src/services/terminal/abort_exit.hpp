// Thrown where the respondent ends the questionnaire: a keyboard break, or
// the end of the input at a key wait. runProgram catches it and ends through
// the abort exit; a full store or resume stack (their own errors) and memory
// running out anywhere (after kOutOfMemoryText) end the same way.
#pragma once

#include "services/terminal/abort_exit_texts.hpp"  // kOutOfMemoryText

namespace retinadiag {

struct AbortExit {};

}  // namespace retinadiag
