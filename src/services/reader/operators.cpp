#include "services/reader/operators.hpp"

#include <array>

namespace retinadiag {

namespace {

constexpr std::array kInfix = {
    Operator{":-", 1200, OperatorType::xfx},  Operator{";", 1100, OperatorType::xfy},
    Operator{",", 1000, OperatorType::xfy},   Operator{"=", 700, OperatorType::xfx},
    Operator{"\\=", 700, OperatorType::xfx},  Operator{"==", 700, OperatorType::xfx},
    Operator{"\\==", 700, OperatorType::xfx}, Operator{"<", 700, OperatorType::xfx},
    Operator{">", 700, OperatorType::xfx},    Operator{"=<", 700, OperatorType::xfx},
    Operator{">=", 700, OperatorType::xfx},   Operator{"=:=", 700, OperatorType::xfx},
    Operator{"=\\=", 700, OperatorType::xfx}, Operator{"is", 700, OperatorType::xfx},
    Operator{"+", 500, OperatorType::yfx},    Operator{"-", 500, OperatorType::yfx},
    Operator{"*", 400, OperatorType::yfx},    Operator{"/", 400, OperatorType::yfx},
    Operator{"//", 400, OperatorType::yfx},   Operator{"mod", 400, OperatorType::yfx},
    Operator{"^", 200, OperatorType::xfy},
};

constexpr std::array kPrefix = {
    Operator{"-", 200, OperatorType::fy},
    Operator{"+", 200, OperatorType::fy},
};

template <std::size_t N>
const Operator* find(const std::array<Operator, N>& table, std::string_view name) {
  for (const Operator& op : table) {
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

int leftOperandPriority(const Operator& op) {
  return op.type == OperatorType::yfx ? op.priority : op.priority - 1;
}

int rightOperandPriority(const Operator& op) {
  return op.type == OperatorType::xfy || op.type == OperatorType::fy ? op.priority
                                                                     : op.priority - 1;
}

}  // namespace retinadiag
