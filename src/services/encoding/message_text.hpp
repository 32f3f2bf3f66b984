// The text of a message: formatted in UTF-8, as the catalog gives it, and
// turned into the encoding of the user's terminal.
#pragma once

#include <string>
#include <string_view>

namespace retinadiag {

// printf's format with its values put in.
[[gnu::format(printf, 1, 2)]] std::string formatted(const char* format, ...);

// The UTF-8 message as the locale's terminal shows it: unchanged for UTF-8;
// in Shift-JIS each character by its glyph, "?" for one that code page 932
// lacks.
std::string shownInLocale(std::string_view utf8);

}  // namespace retinadiag
