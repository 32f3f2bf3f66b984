// Bytes written out for a failure message.
#pragma once

#include <string>
#include <string_view>

namespace rdtest {

// Each byte as two upper-case hex digits, separated by spaces: "81 60".
std::string hexBytes(std::string_view bytes);

}  // namespace rdtest
