// Term: one typed entry (a degree, a name, the closing answer), kept exactly
// as the entry reader built it. All byte strings are Shift-JIS.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace retinadiag {

struct Term {
  enum class Kind { Integer, Real, Name, Variable, Text, Compound };

  Kind kind = Kind::Name;
  std::int64_t integer = 0;  // Integer (always within 32 bits)
  double real = 0.0;         // Real
  // Name: its letters; Variable: its name; Text: the contents between the
  // quotes; Compound: the functor's name.
  std::string text;
  char quote = '"';        // Text: the quote byte it was typed with
  std::vector<Term> args;  // Compound: the arguments, in order

  static Term integerTerm(std::int64_t value);
  static Term realTerm(double value);
  static Term name(std::string letters);
  static Term variable(std::string name);
  static Term quotedText(std::string contents, char quote);
  static Term compound(std::string functor, std::vector<Term> args);

  bool isName(std::string_view letters) const { return kind == Kind::Name && text == letters; }

  friend bool operator==(const Term&, const Term&) = default;
};

// The written form that writeTerm sends for a term:
//  integer: decimal, "-" first if negative;
//  real: fixed point rounded to 8 decimals, trailing zeros dropped but one
//    decimal kept (0.7, 1.0, 0.0); exponent form (1.5e-09, 1.0e+20) for a
//    nonzero real whose fixed form would read 0.0 and for a magnitude whose
//    value times 10^8 reaches 2^63;
//  name, variable: its letters; text: its contents without quotes;
//  lists in brackets, name(argument,...) without blanks, an operator between
//  its operands with one blank on each side.
std::string formatTerm(const Term& term);

}  // namespace retinadiag
