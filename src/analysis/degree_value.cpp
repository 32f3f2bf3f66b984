#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

#include "analysis/degree_value.hpp"

namespace retinadiag {
namespace {

// 2^53: up to here every integer is exact as a double.
constexpr double kExactIntegers = 9007199254740992.0;

bool isWhole(double x) {
  return std::trunc(x) == x && std::fabs(x) <= kExactIntegers;
}

// The operators of the entry notation that compute a number: + - * / ^, and
// // and mod on whole numbers (// rounds toward zero, mod takes the sign of
// the divisor).
std::optional<double> apply(const std::string& op, double left, double right) {
  if (op == "+") return left + right;
  if (op == "-") return left - right;
  if (op == "*") return left * right;
  if (op == "/") return right != 0 ? std::optional(left / right) : std::nullopt;
  if (op == "^") return std::pow(left, right);
  if (op != "//" && op != "mod") return std::nullopt;
  if (!isWhole(left) || !isWhole(right) || right == 0) return std::nullopt;
  if (op == "//") return std::trunc(left / right);
  double rest = std::fmod(left, right);
  if (rest != 0 && (rest < 0) != (right < 0)) rest += right;
  return rest;
}

}  // namespace

std::optional<double> numericValue(const Term& answer) {
  switch (answer.kind) {
    case Term::Kind::Integer:
      return static_cast<double>(answer.integer);
    case Term::Kind::Real:
      return answer.real;
    case Term::Kind::Compound:
      break;
    default:
      return std::nullopt;
  }
  const std::string& op = answer.text;
  // Only arithmetic has a value: a list or a pair is not looked into.
  static constexpr std::string_view kArithmetic[] = {"+", "-", "*", "/", "^", "//", "mod"};
  if (std::find(std::begin(kArithmetic), std::end(kArithmetic), op) == std::end(kArithmetic))
    return std::nullopt;
  if (answer.args.size() == 1 && (op == "-" || op == "+")) {
    auto value = numericValue(answer.args[0]);
    if (value && op == "-") return -*value;
    return value;
  }
  if (answer.args.size() != 2) return std::nullopt;
  auto left = numericValue(answer.args[0]);
  auto right = numericValue(answer.args[1]);
  if (!left || !right) return std::nullopt;
  // Without a finite value (0^-1, an overflow) the answer has none.
  std::optional<double> result = apply(op, *left, *right);
  if (!result || !std::isfinite(*result)) return std::nullopt;
  return result;
}

}  // namespace retinadiag
