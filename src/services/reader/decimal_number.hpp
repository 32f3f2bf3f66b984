// The reader's numbers in one form on every C library: a number word read as
// the nearest double, and a real written in printf's forms rounded to 8
// decimals. Both go through the C library (strtod, snprintf), which glibc and
// musl round correctly; the C++ library's own double conversions are missing
// from some (libc++ 13). A short decimal, such as every degree, is read
// without strtod, by one exact division that gives the same double.
#pragma once

#include <optional>
#include <string_view>

namespace retinadiag {

// 10^k for k = 0 to 22, each exact as a double: the scales of short
// decimals, read and written.
inline constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The nearest double to a number word: digits [ "." digits ] [ ("e" | "E")
// [ "+" | "-" ] digits ]; 0.0 for one too small for a double, nullopt for
// one too large. Throws std::invalid_argument, naming the bytes, for anything
// else (a blank, a sign, a hexadecimal number, "inf"), which strtod alone
// would take.
std::optional<double> decimalValue(std::string_view word);

enum class RealForm { Fixed, Exponent };

// `value` rounded to 8 decimals as printf's %.8f or %.8e writes it, into
// `buffer`; the fixed form only for magnitudes below 1e50.
std::string_view roundedDigits(char (&buffer)[64], double value, RealForm form);

}  // namespace retinadiag
