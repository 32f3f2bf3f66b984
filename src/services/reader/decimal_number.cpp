#include "services/reader/decimal_number.hpp"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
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

// Digits of at most 15 significant figures make an integer below 2^53,
// exact as a double, and 10^k is exact for k <= 22; one IEEE division or
// multiplication of the two is then rounded once, to the nearest double,
// which is what strtod gives. nullopt for any other number word. Needs
// double arithmetic done in double (not x87's extended).
std::optional<double> shortDecimalValue(std::string_view word) {
  constexpr int kMostPower = static_cast<int>(std::size(kExactPowersOfTen)) - 1;
  constexpr int kMostFigures = 15;
  if (FLT_EVAL_METHOD != 0) return std::nullopt;
  std::uint64_t figures = 0;
  int figureCount = 0;
  int power = 0;  // the value is figures * 10^power
  std::size_t at = 0;
  auto addDigit = [&](char digit) {
    if (figures == 0 && digit == '0') return true;  // a leading zero is no figure
    figures = figures * 10 + static_cast<std::uint64_t>(digit - '0');
    return ++figureCount <= kMostFigures;
  };
  for (; at < word.size() && isDigit(word[at]); ++at)
    if (!addDigit(word[at])) return std::nullopt;
  if (at < word.size() && word[at] == '.') {
    for (++at; at < word.size() && isDigit(word[at]); ++at, --power)
      if (!addDigit(word[at])) return std::nullopt;
  }
  if (at < word.size()) {  // "e" or "E", a sign, digits
    ++at;
    const bool negative = word[at] == '-';
    if (!isDigit(word[at])) ++at;  // the sign
    int exponent = 0;
    for (; at < word.size(); ++at) {
      exponent = exponent * 10 + (word[at] - '0');
      // Far out of reach of the powers here; stops the sum from overflowing.
      if (exponent > 100000) return std::nullopt;
    }
    power += negative ? -exponent : exponent;
  }
  if (power < -kMostPower || power > kMostPower) return std::nullopt;
  const auto value = static_cast<double>(figures);
  return power < 0 ? value / kExactPowersOfTen[-power] : value * kExactPowersOfTen[power];
}

}  // namespace

std::optional<double> decimalValue(std::string_view word) {
  if (!isNumberWord(word))
    throw std::invalid_argument("not a number word: \"" + std::string(word) + "\"");
  if (const std::optional<double> value = shortDecimalValue(word)) return value;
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
