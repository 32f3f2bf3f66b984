#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <string_view>
#include <utility>

#include "services/reader/decimal_number.hpp"
#include "services/reader/operators.hpp"
#include "services/reader/term.hpp"

namespace retinadiag {

Term Term::integerTerm(std::int64_t value) {
  Term term;
  term.kind = Kind::Integer;
  term.integer = value;
  return term;
}

Term Term::realTerm(double value) {
  Term term;
  term.kind = Kind::Real;
  term.real = value;
  return term;
}

Term Term::name(std::string letters) {
  Term term;
  term.kind = Kind::Name;
  term.text = std::move(letters);
  return term;
}

Term Term::variable(std::string name) {
  Term term;
  term.kind = Kind::Variable;
  term.text = std::move(name);
  return term;
}

Term Term::quotedText(std::string contents, char quote) {
  Term term;
  term.kind = Kind::Text;
  term.text = std::move(contents);
  term.quote = quote;
  return term;
}

Term Term::compound(std::string functor, std::vector<Term> args) {
  Term term;
  term.kind = Kind::Compound;
  term.text = std::move(functor);
  term.args = std::move(args);
  return term;
}

namespace {

// Appends `digits` without the zeros that end the mantissa, keeping one
// decimal: "0.70000000" gives "0.7", "1.00000000e+20" gives "1.0e+20".
void appendWithoutTrailingZeros(std::string& out, std::string_view digits) {
  const std::size_t point = digits.find('.');
  if (point == std::string_view::npos) {  // inf, nan
    out += digits;
    return;
  }
  std::size_t mantissaEnd = std::min(digits.find('e'), digits.size());
  std::size_t keep = mantissaEnd;
  while (keep > point + 2 && digits[keep - 1] == '0') --keep;
  out += digits.substr(0, keep);
  out += digits.substr(mantissaEnd);
}

// A real below 2^25 lies within 2^-29 of any decimal that reads back as it,
// so a decimal of at most 8 decimals that reads back as it is the real
// rounded to 8 decimals. Most degrees are such reals: tried with 0 to 8
// decimals, by integer arithmetic; false when none reads back.
bool appendShortDecimal(std::string& out, double value) {
  static constexpr std::uint64_t kWholeScales[] = {1,      10,      100,      1000,     10000,
                                                   100000, 1000000, 10000000, 100000000};
  if (!(std::fabs(value) < 0x1p25)) return false;
  if (value == 0.0) {
    out += std::signbit(value) ? "-0.0" : "0.0";
    return true;
  }
  for (std::size_t decimals = 0; decimals < std::size(kWholeScales); ++decimals) {
    // Below 2^52: exact as a double and as an integer.
    const double scale = kExactPowersOfTen[decimals];
    const double scaled = value * scale;
    const auto whole = static_cast<std::int64_t>(scaled + (scaled < 0 ? -0.5 : 0.5));
    if (static_cast<double>(whole) / scale != value) continue;
    const std::uint64_t magnitude =
        whole < 0 ? 0 - static_cast<std::uint64_t>(whole) : static_cast<std::uint64_t>(whole);
    // A sign, at most 8 digits, a point and at most 8 decimals, appended
    // to `out` in one piece.
    char digits[24];
    char* end = digits;
    if (whole < 0) *end++ = '-';
    end = std::to_chars(end, digits + sizeof digits, magnitude / kWholeScales[decimals]).ptr;
    *end++ = '.';
    if (decimals == 0) *end++ = '0';
    std::uint64_t fraction = magnitude % kWholeScales[decimals];
    for (std::size_t i = decimals; i-- > 0; fraction /= 10)
      end[i] = static_cast<char>('0' + fraction % 10);
    end += decimals;
    out.append(digits, end);
    return true;
  }
  return false;
}

void appendReal(std::string& out, double value) {
  if (appendShortDecimal(out, value)) return;
  char buffer[64];
  const double magnitude = std::fabs(value);
  // 2^63 / 10^8: beyond it the fixed form would need more than 63 bits of
  // hundred-millionths.
  const bool huge = magnitude * 1e8 >= 9223372036854775808.0;
  if (!huge) {
    const std::size_t start = out.size();
    appendWithoutTrailingZeros(out, roundedDigits(buffer, value, RealForm::Fixed));
    const std::string_view fixed = std::string_view(out).substr(start);
    // Zero itself was written as a short decimal: a real that reads 0.0 here
    // is not zero and takes the exponent form.
    const bool readsZero = fixed == "0.0" || fixed == "-0.0";
    if (!readsZero) return;
    out.resize(start);
  }
  appendWithoutTrailingZeros(out, roundedDigits(buffer, value, RealForm::Exponent));
}

const Operator* operatorOf(const Term& term) {
  if (term.kind != Term::Kind::Compound) return nullptr;
  if (term.args.size() == 2) return findInfix(term.text);
  if (term.args.size() == 1) return findPrefix(term.text);
  return nullptr;
}

bool isList(const Term& term) {
  return term.kind == Term::Kind::Compound && term.text == "." && term.args.size() == 2;
}

void write(std::string& out, const Term& term, int maxPriority);

void writeList(std::string& out, const Term& list) {
  out += '[';
  const Term* cell = &list;
  for (;;) {
    write(out, cell->args[0], kArgumentPriority);
    cell = &cell->args[1];
    if (!isList(*cell)) break;
    out += ',';
  }
  if (!cell->isName("[]")) {
    out += '|';
    write(out, *cell, kArgumentPriority);
  }
  out += ']';
}

// An operator between its operands, or before its one operand, with a blank
// on each side; parentheses only where an operand's priority needs them.
void writeOperator(std::string& out, const Term& term, const Operator& op, int maxPriority) {
  const bool parenthesize = op.priority > maxPriority;
  if (parenthesize) out += '(';
  if (term.args.size() == 2) {
    write(out, term.args[0], leftOperandPriority(op));
    out += ' ';
  }
  out += term.text;
  out += ' ';
  write(out, term.args.back(), rightOperandPriority(op));
  if (parenthesize) out += ')';
}

void write(std::string& out, const Term& term, int maxPriority) {
  switch (term.kind) {
    case Term::Kind::Integer: {
      char digits[24];
      out.append(digits, std::to_chars(digits, digits + sizeof digits, term.integer).ptr);
      return;
    }
    case Term::Kind::Real:
      appendReal(out, term.real);
      return;
    case Term::Kind::Name:
    case Term::Kind::Variable:
    case Term::Kind::Text:
      out += term.text;
      return;
    case Term::Kind::Compound:
      break;
  }
  if (isList(term)) return writeList(out, term);
  if (term.args.size() == 1 && (term.text == "{}" || term.text == "[!]")) {
    const bool braces = term.text == "{}";
    out += braces ? "{" : "[!";
    write(out, term.args[0], kMaxPriority);
    out += braces ? "}" : "!]";
    return;
  }
  if (const Operator* op = operatorOf(term)) return writeOperator(out, term, *op, maxPriority);
  out += term.text;
  out += '(';
  for (std::size_t i = 0; i < term.args.size(); ++i) {
    if (i > 0) out += ',';
    write(out, term.args[i], kArgumentPriority);
  }
  out += ')';
}

}  // namespace

std::string formatTerm(const Term& term) {
  std::string out;
  write(out, term, kMaxPriority);
  return out;
}

}  // namespace retinadiag
