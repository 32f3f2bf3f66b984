#include <charconv>
#include <cmath>
#include <utility>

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

// Removes the zeros that end the mantissa, keeping one decimal: "0.70000000"
// becomes "0.7", "1.00000000e+20" becomes "1.0e+20".
std::string dropTrailingZeros(std::string digits) {
  const std::size_t point = digits.find('.');
  if (point == std::string::npos) return digits;  // inf, nan
  std::size_t mantissaEnd = digits.find('e');
  if (mantissaEnd == std::string::npos) mantissaEnd = digits.size();
  std::size_t keep = mantissaEnd;
  while (keep > point + 2 && digits[keep - 1] == '0') --keep;
  digits.erase(keep, mantissaEnd - keep);
  return digits;
}

std::string realDigits(double value, std::chars_format format) {
  // The fixed form is only asked for magnitudes below 2^63 / 10^8.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, 8);
  return std::string(buffer, result.ptr);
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
    case Term::Kind::Integer:
      out += std::to_string(term.integer);
      return;
    case Term::Kind::Real:
      out += formatReal(term.real);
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

std::string formatReal(double value) {
  const double magnitude = std::fabs(value);
  // 2^63 / 10^8: beyond it the fixed form would need more than 63 bits of
  // hundred-millionths.
  const bool huge = magnitude * 1e8 >= 9223372036854775808.0;
  if (!huge) {
    std::string fixed = dropTrailingZeros(realDigits(value, std::chars_format::fixed));
    const bool readsZero = fixed == "0.0" || fixed == "-0.0";
    if (!readsZero || value == 0.0) return fixed;
  }
  return dropTrailingZeros(realDigits(value, std::chars_format::scientific));
}

std::string formatTerm(const Term& term) {
  std::string out;
  write(out, term, kMaxPriority);
  return out;
}

}  // namespace retinadiag
