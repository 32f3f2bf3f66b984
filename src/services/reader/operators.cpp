/*
 * Finds operators by name in two constant tables, one for infix and one for prefix use, and
 * derives from an operator's type the highest priority each operand may have. "-" and "+" stand in
 * both tables, so the caller must choose the lookup by the operator's position.
 */
#include "services/reader/operators.hpp"

#include <array>

namespace retinadiag {

namespace {

constexpr std::array kInfix = {
    Operator{":-", 1200, OperatorType::Xfx},  Operator{";", 1100, OperatorType::Xfy},
    Operator{",", 1000, OperatorType::Xfy},   Operator{"=", 700, OperatorType::Xfx},
    Operator{"\\=", 700, OperatorType::Xfx},  Operator{"==", 700, OperatorType::Xfx},
    Operator{"\\==", 700, OperatorType::Xfx}, Operator{"<", 700, OperatorType::Xfx},
    Operator{">", 700, OperatorType::Xfx},    Operator{"=<", 700, OperatorType::Xfx},
    Operator{">=", 700, OperatorType::Xfx},   Operator{"=:=", 700, OperatorType::Xfx},
    Operator{"=\\=", 700, OperatorType::Xfx}, Operator{"is", 700, OperatorType::Xfx},
    Operator{"+", 500, OperatorType::Yfx},    Operator{"-", 500, OperatorType::Yfx},
    Operator{"*", 400, OperatorType::Yfx},    Operator{"/", 400, OperatorType::Yfx},
    Operator{"//", 400, OperatorType::Yfx},   Operator{"mod", 400, OperatorType::Yfx},
    Operator{"^", 200, OperatorType::Xfy},
};

constexpr std::array kPrefix = {
    Operator{"-", 200, OperatorType::Fy},
    Operator{"+", 200, OperatorType::Fy},
};

template <std::size_t N>
const Operator* find(const std::array<Operator, N>& table, std::string_view name) {
  for (const Operator& op : table) {
    // Points into a constant table, so the result stays valid and is not the caller's to free.
    if (op.name == name) return &op;
  }
  return nullptr;
}

}  // namespace

const Operator* findInfix(std::string_view name) {
  return find(kInfix, name);
}
const Operator* findPrefix(std::string_view name) {
  return find(kPrefix, name);
}

// For infix "-" at 500 this gives 500 and the right side 499, so a - b - c groups as (a - b) - c.
int leftOperandPriority(const Operator& op) {
  return op.type == OperatorType::Yfx ? op.priority : op.priority - 1;
}

// For "," at 1000 this gives 1000 and the left side 999, so a chain groups to the right.
int rightOperandPriority(const Operator& op) {
  return op.type == OperatorType::Xfy || op.type == OperatorType::Fy ? op.priority
                                                                     : op.priority - 1;
}

}  // namespace retinadiag
