/*
 * Turns a case letter into its advice by indexing a constant table.
 */
#include "analysis/advice.hpp"

#include "analysis/analysis_texts.hpp"

namespace retinadiag {

std::optional<std::string_view> adviceText(int key) {
  static constexpr std::string_view kAdvice[] = {kAdviceTextA, kAdviceTextB, kAdviceTextC,
                                                 kAdviceTextD, kAdviceTextE, kAdviceTextF};
  // Guards the index below: 'f' gives 5, the last entry.
  if (key < 'a' || key > 'f') return std::nullopt;
  return kAdvice[key - 'a'];
}

}  // namespace retinadiag
