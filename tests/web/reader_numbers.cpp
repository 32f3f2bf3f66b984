// reader_numbers: the reader's numbers as this build's C library makes them,
// one per line, for tests/web/reader_numbers_test.mjs to compare between the
// native build (glibc) and the browser edition's (emscripten's musl): number
// words of every shape read as doubles (their bits), and doubles of every
// magnitude, subnormal ones among them, in printf's two forms and as the
// reader writes a real term. The cases come from a fixed seed of
// std::mt19937_64, which every C++ library draws alike.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "services/reader/decimal_number.hpp"
#include "services/reader/term.hpp"

namespace {

using namespace retinadiag;

std::string digits(std::mt19937_64& random, std::uint64_t most) {
  std::string out(static_cast<std::size_t>(1 + random() % most), '0');
  for (char& c : out) c = static_cast<char>('0' + random() % 10);
  return out;
}

void printWord(std::mt19937_64& random) {
  std::string word = digits(random, 20);
  if (random() % 2) {
    word += '.';
    word += digits(random, 20);
  }
  if (random() % 2) {
    word += random() % 2 ? 'e' : 'E';
    const std::uint64_t sign = random() % 3;
    if (sign > 0) word += sign == 1 ? '+' : '-';
    word += std::to_string(random() % 400);
  }
  const std::optional<double> value = decimalValue(word);
  std::uint64_t bits = 0;
  if (value) std::memcpy(&bits, &*value, sizeof bits);
  if (value) {
    std::printf("%s %016" PRIx64 "\n", word.c_str(), bits);
  } else {
    std::printf("%s too large\n", word.c_str());
  }
}

void printReal(std::mt19937_64& random) {
  const std::uint64_t bits = random();
  double value = 0.0;
  std::memcpy(&value, &bits, sizeof value);
  if (std::isnan(value)) return;
  char buffer[64];
  if (std::fabs(value) < 1e40) {
    std::printf("%s\n", std::string(roundedDigits(buffer, value, RealForm::Fixed)).c_str());
  }
  std::printf("%s\n", std::string(roundedDigits(buffer, value, RealForm::Exponent)).c_str());
  // Degrees and other reals of a few digits, as the reader writes them.
  const double near = static_cast<double>(random() % 2000001) / std::pow(10.0, random() % 10);
  std::printf("%s %s\n", formatTerm(Term::realTerm(value)).c_str(),
              formatTerm(Term::realTerm(near)).c_str());
}

}  // namespace

int main() {
  std::mt19937_64 random(20261220);
  for (int i = 0; i < 20000; ++i) {
    printWord(random);
    printReal(random);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
