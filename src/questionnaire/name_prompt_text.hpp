// The name prompt of the answer input, as Shift-JIS bytes.
#pragma once

#include <string_view>

namespace retinadiag {

// NamePromptText: 45 bytes; the TAB brings it to the next tab stop.
//   |<TAB>回答した方の名前を英小文字で入力，例：pemo. |
inline constexpr std::string_view kNamePromptText =
    "\t\x89\xf1\x93\x9a\x82\xb5\x82\xbd\x95\xfb\x82\xcc\x96\xbc\x91\x4f"
    "\x82\xf0\x89\x70\x8f\xac\x95\xb6\x8e\x9a\x82\xc5\x93\xfc\x97\xcd\x81\x43"
    "\x97\xe1\x81\x46pemo. ";

}  // namespace retinadiag
