#include "services/console/console.hpp"

#include <string>

namespace retinadiag {

void Console::writeTerm(const Term& term) {
  writeMade(formatTerm(term));
}

// Drawn as made text: runs of blanks of every length start at the same
// place, so none would be kept.
void Console::writeSpaces(int count) {
  static constexpr std::string_view kSpaces = "                                ";
  while (count > 0) {
    auto now = std::min(static_cast<std::size_t>(count), kSpaces.size());
    writeMade(kSpaces.substr(0, now));
    count -= static_cast<int>(now);
  }
}

}  // namespace retinadiag
