#include "services/console/console.hpp"

#include <string>

namespace retinadiag {

void Console::writeTerm(const Term& term) {
  writeMade(formatTerm(term));
}

void Console::writeSpaces(int count) {
  static constexpr std::string_view kSpaces = "                                ";
  while (count > 0) {
    auto now = std::min(static_cast<std::size_t>(count), kSpaces.size());
    writeText(kSpaces.substr(0, now));
    count -= static_cast<int>(now);
  }
}

}  // namespace retinadiag
