// The written form of terms, as writeTerm sends it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "services/reader/term.hpp"

namespace {

using namespace retinadiag;

// Wraps a value as a term so that a table row reads close to the text it expects. The four helpers
// from here to `op` add no checks of their own.
Term integer(std::int64_t value) {
  return Term::integerTerm(value);
}
Term real(double value) {
  return Term::realTerm(value);
}
Term name(const char* letters) {
  return Term::name(letters);
}
Term op(const char* functor, std::vector<Term> args) {
  return Term::compound(functor, std::move(args));
}
// Builds nested "." pairs that end in `tail`: list({a, b}) is .(a, .(b, [])), and list({a}, T) is
// .(a, T). With no elements the result is the tail itself.
Term list(std::vector<Term> elements, Term tail = Term::name("[]")) {
  // Runs from the last element to the first, because each new pair takes the list built so far as
  // its second argument; a forward walk would reverse the elements.
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) tail = op(".", {*it, tail});
  return tail;
}

// One case: the term, the exact text expected for it, and a `reason` that appears only when the
// case fails.
struct FormatRow {
  const char* reason;
  Term term;
  std::string written;
};

TEST(FormatTerm, WritesNumbers) {
  // The two rows around 2^63 / 10^8 (92233720368.54...) differ by one unit: scaled by 10^8, the
  // first still fits a signed 64-bit integer and the second does not.
  const FormatRow rows[] = {
      {"an integer in decimal", integer(42), "42"},
      {"a negative integer, minus first", integer(-7), "-7"},
      {"the smallest 32-bit integer", integer(-2147483648LL), "-2147483648"},
      {"a real keeps its decimals", real(0.7), "0.7"},
      {"one decimal is always kept", real(1.0), "1.0"},
      {"zero", real(0.0), "0.0"},
      {"zero with its sign bit set keeps the minus, as printf writes it", real(-0.0), "-0.0"},
      {"a negative real", real(-0.5), "-0.5"},
      {"rounded to 8 decimals", real(0.123456789), "0.12345679"},
      {"rounding may carry into the units", real(0.999999999), "1.0"},
      {"a nonzero real that would read 0.0 takes the exponent form", real(1.5e-9), "1.5e-09"},
      {"also a negative one", real(-4e-9), "-4.0e-09"},
      {"the last magnitude below 2^63 / 10^8 stays fixed", real(92233720368.0), "92233720368.0"},
      {"the first above it takes the exponent form", real(92233720369.0), "9.22337204e+10"},
      {"a large real", real(1e20), "1.0e+20"},
  };
  for (const FormatRow& row : rows) {
    // Names the row in a failure message, since the loop reports the same source line for all of
    // them.
    SCOPED_TRACE(row.reason);
    EXPECT_EQ(formatTerm(row.term), row.written);
  }
}

// The real rounded to 8 decimals as the C library's printf makes it, trailing
// zeros dropped but one decimal kept.
std::string printfForm(double value) {
  // Room for any finite double: the largest has 309 digits before the point, and sign, point and
  // eight decimals add ten.
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.8f", value);
  // "%.8f" gives a finite value a point and eight decimals, so trimming stops at the digit after
  // the point: 0.70000000 becomes 0.7 and 1.00000000 becomes 1.0.
  std::string digits = buffer;
  while (digits.back() == '0' && digits[digits.size() - 2] != '.') digits.pop_back();
  return digits;
}

// Degrees as typed (tenths, hundredths, thousandths), sums of them as the
// reader makes them, and reals drawn at random over the magnitudes whose
// fixed form is written: each is the real rounded to 8 decimals.
TEST(FormatTerm, RealsAreRoundedToEightDecimals) {
  std::vector<double> values;
  for (int k = -2000; k <= 2000; ++k) {
    values.push_back(k / 10.0);
    values.push_back(k / 100.0);
    values.push_back(k / 1000.0);
    // Sums carry binary error that the rounding must hide: 0.1 + 0.2 is 0.30000000000000004 and
    // has to read 0.3.
    values.push_back(k / 10.0 + 0.2);
    values.push_back(k * 1e-8);
    // Steps below the last kept decimal, so values such as 1.5e-8 lie next to a rounding boundary.
    values.push_back(k * 1e-9);
  }
  // A fixed seed repeats the same draws, so a failure can be reproduced.
  std::mt19937_64 random(20261220);
  // With a mantissa below 10 the magnitude stays under about 7.9e10, inside the fixed form's
  // limit, and it starts near 1e-8, which still shows in eight decimals.
  std::uniform_real_distribution<double> exponent(-8.0, 9.9);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  for (int i = 0; i < 200000; ++i) {
    double value = mantissa(random) * std::pow(10.0, exponent(random));
    values.push_back(i % 2 ? value : -value);
  }
  for (double value : values) {
    std::string expected = printfForm(value);
    // Exact zeros from k = 0 are skipped here as well; the table in WritesNumbers covers them.
    if (expected == "0.0" || expected == "-0.0") continue;  // the exponent form
    // Stops at the first mismatch instead of reporting up to 224006 values, and prints the value
    // in hex to show its exact bits.
    ASSERT_EQ(formatTerm(real(value)), expected) << std::hexfloat << value;
  }
}

TEST(FormatTerm, WritesNamesAndCompounds) {
  const Term a = name("a"), b = name("b"), c = name("c");
  // An equal-priority group goes bare only on the side the operator's type allows. A pair inside
  // an argument list or a list keeps its parentheses, since f(a , b) would read as two arguments.
  const FormatRow rows[] = {
      {"a name, its letters", name("abc"), "abc"},
      {"a variable, its name", Term::variable("X"), "X"},
      {"a text without its quotes", Term::quotedText("a b", '$'), "a b"},
      {"name(argument,...) without blanks", op("f", {a, op("g", {Term::variable("X")})}),
       "f(a,g(X))"},
      {"a list in brackets", list({a, b, c}), "[a,b,c]"},
      {"a list with a tail", list({a}, Term::variable("T")), "[a|T]"},
      {"the empty list in a list", list({name("[]")}), "[[]]"},
      {"braces", op("{}", {a}), "{a}"},
      {"a snip", op("[!]", {a}), "[!a!]"},
      {"a pair, one blank each side", op(",", {integer(0), integer(5)}), "0 , 5"},
      {"an arithmetic operator", op("+", {real(0.3), real(0.4)}), "0.3 + 0.4"},
      {"parentheses where priorities need them",
       op("*", {op("+", {real(0.3), real(0.4)}), integer(2)}), "(0.3 + 0.4) * 2"},
      {"none where they do not", op("+", {real(0.3), op("*", {real(0.4), integer(2)})}),
       "0.3 + 0.4 * 2"},
      {"yfx: a left group needs none", op("-", {op("-", {a, b}), c}), "a - b - c"},
      {"yfx: a right group needs them", op("-", {a, op("-", {b, c})}), "a - (b - c)"},
      {"xfy: a right group needs none", op("^", {a, op("^", {b, c})}), "a ^ b ^ c"},
      {"xfy: a left group needs them", op("^", {op("^", {a, b}), c}), "(a ^ b) ^ c"},
      {"xfx: either side needs them", op("=", {a, op("=", {b, c})}), "a = (b = c)"},
      {"a prefix operator, a blank, the operand", op("-", {a}), "- a"},
      {"a prefix operator inside a tighter operand", op("^", {op("-", {a}), b}), "(- a) ^ b"},
      {"a pair as an argument", op("f", {op(",", {a, b})}), "f((a , b))"},
      {"a pair as an element", list({op(",", {a, b})}), "[(a , b)]"},
      {"an operator name with other arity is a functor", op("-", {a, b, c}), "-(a,b,c)"},
  };
  for (const FormatRow& row : rows) {
    SCOPED_TRACE(row.reason);
    EXPECT_EQ(formatTerm(row.term), row.written);
  }
}

}  // namespace
