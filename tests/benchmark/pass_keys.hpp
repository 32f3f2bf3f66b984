// The keys both benchmarks type, so that their figures are of one pass.
#pragma once

#include <string>

namespace rdtest {

// Up to the review's key wait: the title and question screens, six degrees,
// the name and the answer input's key.
inline const std::string kToReview = "nn0.8.\n0.6.\n0.4.\n1.0.\n0.9.\n0.5.\npemo.\nn";
// One pass from the title screen through the closing menu back to it: then
// the review's key, the case and the closing entry.
inline const std::string kPass = "nn0.8.\n0.6.\n0.4.\n1.0.\n0.9.\n0.5.\npemo.\nnnbn.\n";

}  // namespace rdtest
