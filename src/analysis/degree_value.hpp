// The numeric value of a stored answer, by which the agreement table compares
// it with the expected degree.
#pragma once

#include <optional>

#include "services/reader/term.hpp"

namespace retinadiag {

// A number (integer or real), or an arithmetic expression of numbers
// (+ - * / ^ // mod and prefix - and +); nothing for anything else, or for an
// expression without a finite value (a division by zero).
std::optional<double> numericValue(const Term& answer);

}  // namespace retinadiag
