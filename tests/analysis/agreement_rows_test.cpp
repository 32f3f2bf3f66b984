// The agreement table's rows without a screen: which second value each answer
// gets against its expected degree, and whether it is highlighted.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/agreement_rows.hpp"
#include "analysis/degree_value.hpp"
#include "analysis/expert_record.hpp"

namespace {

using namespace retinadiag;

// Real and integer terms are built apart because they are written differently: the integer 1 as
// "1", the real as "1.0".
Term real(double value) {
  return Term::realTerm(value);
}
Term integer(std::int64_t value) {
  return Term::integerTerm(value);
}
Term op(const char* name, Term left, Term right) {
  return Term::compound(name, {std::move(left), std::move(right)});
}

// An answer whose value is above the expected degree gives way to that degree and is highlighted:
// 0.3 + 0.4 is 0.7, above 0.5, so "0.5" is shown. Otherwise the answer stays in its written form,
// as "1 - 0.3" does against 0.7. Without a numeric value there is no second value and no
// highlight.
TEST(AgreementRow, TheSecondValueIsTheSmallerAndHighlightedWhenItIsTheExpectedOne) {
  struct Case {
    const char* why;
    Term answer;
    Term expected;
    const char* second;  // as written; "" for none
    bool highlighted;
  } cases[] = {
      {"below: the answer itself", real(0.4), real(0.5), "0.4", false},
      {"equal is not above", real(0.5), real(0.5), "0.5", false},
      {"just above: the expected degree", real(0.50000001), real(0.5), "0.5", true},
      {"an integer is compared by value", integer(1), real(0.8), "0.8", true},
      {"an integer equal to a real is not above it", integer(1), real(1.0), "1", false},
      {"an integer below stays an integer", integer(0), real(0.5), "0", false},
      {"an expression by its value, written as typed", op("+", real(0.3), real(0.4)), real(0.5),
       "0.5", true},
      {"an expression not above keeps its written form", op("-", integer(1), real(0.3)), real(0.7),
       "1 - 0.3", false},
      {"a negative answer", Term::compound("-", {real(0.5)}), real(0.5), "- 0.5", false},
      {"-(0.9) compares as -0.9, not as the 0.9 above the expected degree",
       Term::compound("-", {real(0.9)}), real(0.5), "- 0.9", false},
      {"a division by zero has no value", op("/", integer(1), integer(0)), real(0.5), "", false},
      {"a name has no value", Term::name("abc"), real(0.7), "", false},
      {"nor has a pair", op(",", integer(0), integer(5)), real(0.5), "", false},
      {"nor an unfilled variable", Term::variable("X"), real(0.5), "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    AgreementRow row = agreementRow(c.answer, c.expected);
    // Compares addresses: the row refers to the caller's own term, which must therefore outlive
    // the row.
    EXPECT_EQ(row.degree, &c.answer);
    // A null `second` is turned into the empty text that the cases use for none.
    EXPECT_EQ(row.second ? formatTerm(*row.second) : "", c.second);
    EXPECT_EQ(row.highlighted, c.highlighted);
  }
}

// The rows pair element i of both records, skipping the name in front.
TEST(AgreementRows, PairEachItemWithItsExpectedDegree) {
  // Seven terms each: the name at index 0, then the six degrees at 1 to 6.
  Record respondent = {Term::name("pemo"), real(0.9),  real(0.4), real(0.6),
                       real(0.8),          integer(1), real(0.0)};
  Record expert = {Term::name(""), real(0.7), real(0.5), real(0.5),
                   real(0.8),      real(0.8), real(0.8)};
  // Worked out pair by pair: 0.9 over 0.7, 0.6 over 0.5 and 1 over 0.8 give the expected degree,
  // highlighted; 0.4, 0.8 and 0.0 are not above theirs and stay.
  const char* seconds[] = {"0.7", "0.4", "0.5", "0.8", "0.8", "0.0"};
  bool highlighted[] = {true, false, true, false, true, false};
  auto rows = agreementRows(respondent, expert);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "B" << i + 1);
    // Row i belongs to element i + 1; without the shift the name would be taken for the first
    // degree.
    EXPECT_EQ(rows[i].degree, &respondent[i + 1]);
    // ASSERT leaves the test here on a null pointer, before the next check dereferences it.
    ASSERT_NE(rows[i].second, nullptr);
    EXPECT_EQ(formatTerm(*rows[i].second), seconds[i]);
    EXPECT_EQ(rows[i].highlighted, highlighted[i]);
  }
}

// The signs tell the rounding rules apart: -7 mod 2 is 1, not -1, and -3 // 2 is -1, not -2. At
// the limit, 2^53 mod 5 is 2, while 2^53 + 2, the next double, gives no value.
TEST(NumericValue, ArithmeticOfTheNotation) {
  struct Case {
    const char* why;
    Term answer;
    std::optional<double> value;
  } cases[] = {
      {"mod takes the sign of the divisor", op("mod", integer(-7), integer(2)), 1.0},
      {"// rounds toward zero", op("//", integer(-3), integer(2)), -1.0},
      {"// and mod want whole numbers", op("//", real(1.5), integer(1)), std::nullopt},
      {"mod by zero has no value", op("mod", integer(1), integer(0)), std::nullopt},
      // Up to 2^53 every whole number is exact as a double; past it a real
      // (a typed number too large for an integer) is no whole number.
      {"2^53 is the largest whole number // and mod take",
       op("mod", real(9007199254740992.0), integer(5)), 2.0},
      {"and its negative", op("//", real(-9007199254740992.0), integer(2)), -4503599627370496.0},
      {"the next real past it is not taken", op("mod", real(9007199254740994.0), integer(5)),
       std::nullopt},
      {"nor on the negative side", op("//", real(-9007199254740994.0), integer(2)), std::nullopt},
      {"a power", op("^", real(0.5), integer(2)), 0.25},
      {"0 to a negative power is no finite value", op("^", integer(0), integer(-1)), std::nullopt},
      {"prefix + keeps the value", Term::compound("+", {real(0.5)}), 0.5},
      {"an operand without a value spoils the whole", op("+", Term::name("a"), integer(1)),
       std::nullopt},
      {"a list is not looked into", op(".", integer(1), Term::name("[]")), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Exact comparison works because the expected results, such as 0.25 and -2^52, are exact
    // doubles. An empty optional equals only another empty one, so a wrongly computed number
    // cannot pass for "no value".
    EXPECT_EQ(numericValue(c.answer), c.value);
  }
}

}  // namespace
