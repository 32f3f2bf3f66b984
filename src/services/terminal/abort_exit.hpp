// Thrown where the respondent ends the questionnaire: a keyboard break, or
// the end of the input at a key wait. runProgram catches it and ends through
// the abort exit; a full store or resume stack (their own errors) and memory
// running out anywhere (after kOutOfMemoryText) end the same way.
#pragma once

namespace retinadiag {

struct AbortExit {};

// "メモリが足りなくなりました。" (memory has run out), in Shift-JIS.
inline constexpr char kOutOfMemoryText[] =
    "\x83\x81\x83\x82\x83\x8a\x82\xaa\x91\xab\x82\xe8\x82\xc8\x82\xad\x82\xc8"
    "\x82\xe8\x82\xdc\x82\xb5\x82\xbd\x81\x42\r\n";

}  // namespace retinadiag
