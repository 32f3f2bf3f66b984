// The ten numbered messages of the entry reader.
#pragma once

#include <string_view>

namespace retinadiag {

enum class ReaderError {
  OperatorUse = 1,       // two operands in a row, an operator without operand
  WordTooLong = 2,       // a name, variable or quoted word over 256 bytes
  ListSyntax = 3,        // a missing element or a misplaced "|" in a list
  ReferenceWord = 4,     // "~" not followed by 1 to 8 hexadecimal digits
  MissingSnipClose = 5,  // "[!" without its "!]"
  Punctuation = 6,       // punctuation out of place; too deep or too many words
  PriorityClash = 7,     // operators whose priorities do not fit together
  MissingBracket = 8,    // "[" without its "]"
  MissingParen = 9,      // "(" without its ")"
  NumberForm = 10,       // a bad exponent, a number over 89 bytes, an overflow
};

// The Shift-JIS message of an error, ending in CR LF.
std::string_view readerErrorText(ReaderError error);

}  // namespace retinadiag
