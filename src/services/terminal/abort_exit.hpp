// Thrown where the respondent ends the questionnaire: a keyboard break, or
// the end of the input at a key wait. runProgram catches it and ends through
// the abort exit; a full store or resume stack (their own errors) and memory
// running out anywhere end the same way, each after a message of its own.
#pragma once

namespace retinadiag {

struct AbortExit {};

}  // namespace retinadiag
