// readTerm: reads one typed entry that ends in a full stop.
#pragma once

#include "services/encoding/byte_sink.hpp"
#include "services/reader/keyboard_line.hpp"
#include "services/reader/term.hpp"

namespace retinadiag {

// Reads words from the keyboard line, asking the editor for more lines until
// the entry ends. A badly formed entry is reported on the console (its
// Shift-JIS text written to `console`) with its
// numbered message and a marked repeat of its words, then read again, so the
// caller only ever receives a well-formed entry. Throws AbortExit (from the
// editor) on a keyboard break.
Term readTerm(KeyboardLine& line, LineEditor& editor, ByteSink& console);

// The name readTerm gives when the input ends before an entry has begun.
inline constexpr std::string_view kEndOfInputName = "end_of_file";

}  // namespace retinadiag
