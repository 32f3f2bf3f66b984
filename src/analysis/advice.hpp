// The advice of a case, apart from its drawing.
#pragma once

#include <optional>
#include <string_view>

namespace retinadiag {

// The AdviceText of the case whose letter a to f is the key; nothing for any
// other key (upper case included).
std::optional<std::string_view> adviceText(int key);

}  // namespace retinadiag
