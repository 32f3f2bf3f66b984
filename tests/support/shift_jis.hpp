// Shift-JIS (code page 932, glibc iconv "CP932") conversions for deriving the
// bytes a test expects, independently of the program's own tables.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace rdtest {

// UTF-8 to CP932. Strict: throws std::runtime_error, naming the character and
// its offset, for a character CP932 lacks and also for one iconv maps onto
// another's bytes (U+301C and U+FF5E both give 81 60; only U+FF5E comes back
// from 81 60), so an expectation never hides a look-alike.
std::string toShiftJis(std::string_view utf8);

// CP932 to UTF-8. Throws std::runtime_error naming the offset of a byte that
// starts no glyph (a lone 0x80, 0xA0 or 0xFD) or a lead byte left at the end.
std::string fromShiftJis(std::string_view sjis);

// The glyphs of a UTF-8 text that fit in `columns` columns, and the rest: on
// the console a glyph takes as many columns as it has bytes in Shift-JIS.
std::pair<std::string, std::string> splitAtColumn(const std::string& utf8, int columns);

}  // namespace rdtest
