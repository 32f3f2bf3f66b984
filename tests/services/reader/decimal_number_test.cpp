// The reader's number words and the written form of reals, through the C
// library: the values, what is refused, and agreement with the C++ library's
// own conversions where it has them.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#include "services/reader/decimal_number.hpp"

namespace {

using retinadiag::decimalValue;
using retinadiag::RealForm;
using retinadiag::roundedDigits;

struct ValueRow {
  const char* reason;
  std::string word;
  std::optional<double> value;
};

TEST(DecimalValue, ReadsTheNearestDouble) {
  const ValueRow rows[] = {
      {"a degree", "0.6", 0x1.3333333333333p-1},
      {"a tenth is rounded to the nearest double", "0.1", 0x1.999999999999ap-4},
      {"digits alone", "7", 7.0},
      {"an exponent", "1.0e2", 100.0},
      {"a capital E and a plus sign", "1E+2", 100.0},
      {"a negative exponent", "12.5e-1", 1.25},
      {"a tie between two doubles goes to the even one", "9007199254740993", 0x1p53},
      {"just above the tie goes up", "9007199254740993.0000001", 0x1.0000000000001p53},
      {"the 89 bytes of the longest number word", "1" + std::string(88, '0'), 1e88},
      {"the largest double", "1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"still rounded down to the largest", "1.7976931348623158e308",
       std::numeric_limits<double>::max()},
      {"the first that rounds to infinity is too large", "1.7976931348623159e308", std::nullopt},
      {"far too large", "1e309", std::nullopt},
      {"the smallest normal double", "2.2250738585072014e-308", 0x1p-1022},
      {"a subnormal one is kept (strtod flags it as a range error)", "2.2250738585072011e-308",
       0x0.fffffffffffffp-1022},
      {"the smallest subnormal", "4.9e-324", 0x0.0000000000001p-1022},
      {"below half of it, the value vanishes to zero", "2.4e-324", 0.0},
      {"far too small is zero too", "1e-400", 0.0},
      {"zero", "0.0e0", 0.0},
  };
  for (const ValueRow& row : rows) {
    SCOPED_TRACE(row.reason);
    const std::optional<double> value = decimalValue(row.word);
    ASSERT_EQ(value.has_value(), row.value.has_value()) << row.word;
    if (value) {
      EXPECT_EQ(*value, *row.value) << std::hexfloat << *value << " for " << row.word;
    }
  }
}

// strtod takes all of these, and some more than they show; the reader never
// hands them over, and a fault that did would be named, not read.
TEST(DecimalValue, RefusesWhatIsNoNumberWord) {
  const struct {
    const char* reason;
    std::string word;
  } rows[] = {
      {"a leading blank", " 1"},
      {"a leading tab", "\t1"},
      {"a trailing blank", "1 "},
      {"a plus sign", "+1"},
      {"a minus sign: the parser applies it", "-1"},
      {"a hexadecimal number", "0x1p3"},
      {"capital hexadecimal", "0X10"},
      {"infinity", "inf"},
      {"infinity spelled out", "infinity"},
      {"not a number", "nan"},
      {"a point without decimals", "1."},
      {"decimals without a whole part", ".5"},
      {"an exponent without digits", "1e"},
      {"an exponent sign without digits", "1e+"},
      {"a comma for the point", "1,5"},
      {"a letter after the digits", "1.5f"},
      {"a NUL byte inside", std::string("1\0"
                                        "5",
                                        3)},
      {"nothing", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.reason);
    EXPECT_THROW(decimalValue(row.word), std::invalid_argument);
  }
}

// Number words of every shape the tokenizer makes, drawn at random: the value
// is the one std::from_chars gives where the C++ library has it.
TEST(DecimalValue, AgreesWithFromChars) {
  std::mt19937_64 random(20261221);
  auto digits = [&random](int most) {
    std::string out(1 + random() % most, '0');
    for (char& c : out) c = static_cast<char>('0' + random() % 10);
    return out;
  };
  for (int i = 0; i < 200000; ++i) {
    std::string word = digits(20);
    if (random() % 2) {
      word += '.';
      word += digits(20);
    }
    if (random() % 2) {
      word += random() % 2 ? "e" : "E";
      const int sign = static_cast<int>(random() % 3);
      if (sign > 0) word += sign == 1 ? "+" : "-";
      word += std::to_string(random() % 400);
    }
    double expected = 0.0;
    const auto result = std::from_chars(word.data(), word.data() + word.size(), expected);
    ASSERT_EQ(result.ptr, word.data() + word.size()) << word;
    const std::optional<double> value = decimalValue(word);
    if (result.ec == std::errc::result_out_of_range) {
      const bool tooSmall =
          word.find("e-") != std::string::npos || word.find("E-") != std::string::npos;
      if (tooSmall) {
        ASSERT_EQ(value, 0.0) << word;
      } else {
        ASSERT_FALSE(value) << word;
      }
    } else {
      ASSERT_EQ(value, expected) << word;
    }
  }
}

// The value strtod gives a number word, as decimalValue reports it.
std::optional<double> strtodValue(const std::string& word) {
  const double value = std::strtod(word.c_str(), nullptr);
  if (std::isinf(value)) return std::nullopt;
  return value;
}

bool sameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

void expectStrtodValue(const std::string& word) {
  const std::optional<double> value = decimalValue(word);
  const std::optional<double> expected = strtodValue(word);
  ASSERT_EQ(value.has_value(), expected.has_value()) << word;
  if (value) {
    ASSERT_TRUE(sameBits(*value, *expected)) << std::hexfloat << *value << " for " << word;
  }
}

// Short decimals are read by one division or multiplication, the rest by
// strtod: on both sides of every bound of the short way the value is
// strtod's, to the bit.
TEST(DecimalValue, ShortDecimalsReadAsStrtodReadsThem) {
  const char* words[] = {
      "0.8",
      "0.1",
      "0.3",
      "1.0",
      "7",
      "0",
      "0.0",
      "0e0",
      "00.000",
      // 15 significant figures, then 16 and 17
      "123456789012345",
      "0.123456789012345",
      "1234567890123456",
      "0.1234567890123456",
      "9007199254740993",
      "12345678901234567",
      "999999999999999",
      "9999999999999999",
      // zeros before the first figure count for nothing; those after it do
      "0000000000000000000001.5",
      "0.000000000000001234567890123456",
      "1.00000000000000",
      "1.000000000000000",
      "1.0000000000000000000",
      // powers of ten up to 10^22 are exact, 10^23 is not
      "1e22",
      "1e23",
      "1e-22",
      "1e-23",
      "999999999999999e22",
      "999999999999999e-22",
      "999999999999999e23",
      "123456789012345e-23",
      "0.0000000000000000000001",
      "0.00000000000000000000001",
      "1.5e21",
      "4.5e22",
      "3.3e-22",
      "2.5E+22",
      "2.5e+23",
      // an exponent that brings a long fraction back within reach
      "0.0000000000000000000000000000001e30",
      "100000000000000000000000000000e-20",
      // exponents far out of reach, one too long for an int
      "1e308",
      "1e309",
      "1e-400",
      "0e99999",
      "0e-99999",
      "1e99999999999999999999",
      "0e99999999999999999999",
      "1e-99999999999999999999",
      // where rounding is hard
      "2.2250738585072011e-308",
      "4.9e-324",
      "1.7976931348623157e308",
      "8.98846567431158e307",
      "9007199254740992.5",
      "0.30000000000000004",
      "5e-324",
  };
  for (const char* word : words) expectStrtodValue(word);

  // Figures of every count from 1 to 17, the point anywhere, and exponents
  // around the bounds of the short way.
  std::mt19937_64 random(20261223);
  for (int i = 0; i < 300000; ++i) {
    const auto figures = static_cast<std::size_t>(1 + random() % 17);
    const std::size_t point = random() % (figures + 1);
    std::string word;
    for (std::size_t k = 0; k < figures; ++k) {
      if (k == point && k > 0) word += '.';
      word += static_cast<char>('0' + random() % 10);
    }
    if (random() % 2) {
      word += 'e';
      word += std::to_string(static_cast<int>(random() % 61) - 30);
    }
    expectStrtodValue(word);
  }
}

TEST(RoundedDigits, WritesPrintfsForms) {
  const struct {
    const char* reason;
    double value;
    RealForm form;
    const char* written;
  } rows[] = {
      {"a degree, 8 decimals", 0.7, RealForm::Fixed, "0.70000000"},
      {"rounded at the 8th decimal", 0.123456789, RealForm::Fixed, "0.12345679"},
      {"rounding carries into the units", 0.999999999, RealForm::Fixed, "1.00000000"},
      {"a negative one", -0.5, RealForm::Fixed, "-0.50000000"},
      {"a small real reads zero in the fixed form", 1.5e-9, RealForm::Fixed, "0.00000000"},
      {"and not in the exponent form, two exponent digits", 1.5e-9, RealForm::Exponent,
       "1.50000000e-09"},
      {"a large exponent", 1e20, RealForm::Exponent, "1.00000000e+20"},
      {"three exponent digits", -2.5e300, RealForm::Exponent, "-2.50000000e+300"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.reason);
    char buffer[64];
    EXPECT_EQ(roundedDigits(buffer, row.value, row.form), row.written);
  }
}

// Reals of every magnitude the written form meets: the digits are those
// std::to_chars gives with precision 8 where the C++ library has it.
TEST(RoundedDigits, AgreesWithToChars) {
  std::mt19937_64 random(20261222);
  std::uniform_real_distribution<double> exponent(-12.0, 11.0);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  for (int i = 0; i < 200000; ++i) {
    const double magnitude = mantissa(random) * std::pow(10.0, exponent(random));
    const double value = i % 2 ? magnitude : -magnitude;
    for (RealForm form : {RealForm::Fixed, RealForm::Exponent}) {
      char expected[64];
      const auto end = std::to_chars(
          expected, expected + sizeof expected, value,
          form == RealForm::Fixed ? std::chars_format::fixed : std::chars_format::scientific, 8);
      char buffer[64];
      ASSERT_EQ(roundedDigits(buffer, value, form),
                std::string_view(expected, static_cast<std::size_t>(end.ptr - expected)))
          << std::hexfloat << value;
    }
  }
}

}  // namespace
