#include "services/reader/decimal_number.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace retinadiag {

namespace {

bool isDigit(char byte) {
  return byte >= '0' && byte <= '9';
}

// Digits [ "." digits ] [ ("e" | "E") [ "+" | "-" ] digits ], nothing else.
bool isNumberWord(std::string_view word) {
  std::size_t at = 0;
  auto digits = [&] {
    const std::size_t start = at;
    while (at < word.size() && isDigit(word[at])) ++at;
    return at > start;
  };
  if (!digits()) return false;
  if (at < word.size() && word[at] == '.') {
    ++at;
    if (!digits()) return false;
  }
  if (at < word.size() && (word[at] == 'e' || word[at] == 'E')) {
    ++at;
    if (at < word.size() && (word[at] == '+' || word[at] == '-')) ++at;
    if (!digits()) return false;
  }
  return at == word.size();
}

}  // namespace

std::optional<double> decimalValue(std::string_view word) {
  if (!isNumberWord(word))
    throw std::invalid_argument("not a number word: \"" + std::string(word) + "\"");
  // strtod needs the word to end in a NUL byte. The program never sets
  // LC_NUMERIC, so the decimal point is ".".
  const std::string terminated(word);
  const double value = std::strtod(terminated.c_str(), nullptr);
  // strtod's ERANGE also flags subnormal values, which are kept: only an
  // infinite result is out of range; one too small has become 0.0.
  if (std::isinf(value)) return std::nullopt;
  return value;
}

std::string_view roundedDigits(char (&buffer)[64], double value, RealForm form) {
  const int length =
      std::snprintf(buffer, sizeof buffer, form == RealForm::Fixed ? "%.8f" : "%.8e", value);
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof buffer)
    throw std::length_error("a real's written form does not fit in 64 bytes");
  return {buffer, static_cast<std::size_t>(length)};
}

}  // namespace retinadiag
