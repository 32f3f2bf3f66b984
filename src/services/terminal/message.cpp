/*
 * Passes the text through shownInLocale and reports success only when fwrite takes every byte.
 */
#include "services/terminal/message.hpp"

namespace retinadiag {

bool writeMessage(std::FILE* stream, std::string_view utf8) {
  std::string shown = shownInLocale(utf8);
  return std::fwrite(shown.data(), 1, shown.size(), stream) == shown.size();
}

}  // namespace retinadiag
