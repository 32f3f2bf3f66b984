/*
 * Formats message text and recodes it for the locale, asking localeEncoding on each call, so
 * setlocale has to come first.
 */
#include "services/encoding/message_text.hpp"

#include <cstdarg>
#include <cstdio>

#include "services/encoding/encoding.hpp"

namespace retinadiag {

std::string formatted(const char* format, ...) {
  std::va_list values;
  va_start(values, format);
  std::va_list again;
  // vsnprintf uses up its va_list, so measuring and writing each need their own.
  va_copy(again, values);
  const int length = std::vsnprintf(nullptr, 0, format, values);
  va_end(values);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  // The extra byte is the string's own terminator, overwritten with NUL.
  std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

std::string shownInLocale(std::string_view utf8) {
  if (localeEncoding() == TerminalEncoding::Utf8) return std::string(utf8);
  std::string shown;
  while (!utf8.empty()) {
    Utf8Char c = decodeUtf8(utf8);
    // Each undecodable byte becomes its own "?".
    std::size_t length = c.length == 0 ? 1 : c.length;
    std::string_view glyph =
        c.length == 0 ? std::string_view() : utf8ToGlyph(utf8.substr(0, length));
    shown += glyph.empty() ? "?" : glyph;
    utf8.remove_prefix(length);
  }
  return shown;
}

}  // namespace retinadiag
