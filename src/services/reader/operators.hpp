// The operator table of the entry notation, shared by the parser and by
// formatTerm. There are no postfix operators.
#pragma once

#include <string_view>

namespace retinadiag {

// x: an operand of lower priority than the operator; y: of lower or equal.
enum class OperatorType { Xfx, Xfy, Yfx, Fy };

struct Operator {
  std::string_view name;
  int priority;
  OperatorType type;
};

inline constexpr int kMaxPriority = 1200;
// Highest priority of an argument of f(...) or an element of a list: below
// that of ",", so a "," ends the argument instead of joining it.
inline constexpr int kArgumentPriority = 999;

// nullptr when the name is not an operator of that kind.
const Operator* findInfix(std::string_view name);
const Operator* findPrefix(std::string_view name);

// Highest priority an operand may have on each side.
int leftOperandPriority(const Operator& op);
int rightOperandPriority(const Operator& op);

}  // namespace retinadiag
