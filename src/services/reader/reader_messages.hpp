// The ten numbered messages of the entry reader.
#pragma once

#include <string_view>

namespace retinadiag {

enum class ReaderError {
  kOperatorUse = 1,       // two operands in a row, an operator without operand
  kWordTooLong = 2,       // a name, variable or quoted word over 256 bytes
  kListSyntax = 3,        // a missing element or a misplaced "|" in a list
  kReferenceWord = 4,     // "~" not followed by 1 to 8 hexadecimal digits
  kMissingSnipClose = 5,  // "[!" without its "!]"
  kPunctuation = 6,       // punctuation out of place; too deep or too many words
  kPriorityClash = 7,     // operators whose priorities do not fit together
  kMissingBracket = 8,    // "[" without its "]"
  kMissingParen = 9,      // "(" without its ")"
  kNumberForm = 10,       // a bad exponent, a number over 89 bytes, an overflow
};

// The Shift-JIS message of an error, ending in CR LF.
std::string_view readerErrorText(ReaderError error);

}  // namespace retinadiag
