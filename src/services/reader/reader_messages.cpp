/*
 * Maps an error's number to its message through a table ordered by that number.
 */
#include "services/reader/reader_messages.hpp"

#include <array>

#include "services/reader/reader_error_texts.hpp"

namespace retinadiag {

namespace {

// Entries must keep the order of the enumerators, which count from 1: PriorityClash, 7, reads
// index 6.
constexpr std::array<std::string_view, 10> kReaderErrorTexts = {
    kReaderErrorText1, kReaderErrorText2, kReaderErrorText3, kReaderErrorText4, kReaderErrorText5,
    kReaderErrorText6, kReaderErrorText7, kReaderErrorText8, kReaderErrorText9, kReaderErrorText10,
};

}  // namespace

std::string_view readerErrorText(ReaderError error) {
  return kReaderErrorTexts[static_cast<std::size_t>(error) - 1];
}

}  // namespace retinadiag
