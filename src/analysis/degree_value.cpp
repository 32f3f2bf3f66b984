#include <cmath>

#include "analysis/analysis.hpp"

namespace retinadiag {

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
  if (answer.args.size() == 1 && (op == "-" || op == "+")) {
    auto value = numericValue(answer.args[0]);
    if (value && op == "-") return -*value;
    return value;
  }
  if (answer.args.size() != 2) return std::nullopt;
  auto left = numericValue(answer.args[0]);
  auto right = numericValue(answer.args[1]);
  if (!left || !right) return std::nullopt;
  double result;
  if (op == "+")
    result = *left + *right;
  else if (op == "-")
    result = *left - *right;
  else if (op == "*")
    result = *left * *right;
  else if (op == "/" && *right != 0)
    result = *left / *right;
  else
    return std::nullopt;
  if (!std::isfinite(result)) return std::nullopt;
  return result;
}

}  // namespace retinadiag
