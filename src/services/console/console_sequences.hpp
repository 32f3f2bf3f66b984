// The ECMA-48 control sequences and SGR display attributes the screens are
// drawn with, by name. ESC is 0x1B; a control sequence is ESC [, its
// parameters (numbers separated by ";") and a final byte.
//
//   ESC [ 2 J          clear the screen
//   ESC [ H            cursor to row 1, column 1
//   ESC [ r ; c H      cursor to row r, column c
//   ESC [ n A          cursor up n rows
//   ESC [ n G          cursor to column n
//   ESC [ n M          delete n lines from the cursor's row down
//   ESC [ a ; b m      display attributes
//   CR LF              line break
//   BEL (7)            the console bell
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string_view>

namespace retinadiag {

inline constexpr std::string_view kControlSequence = "\x1b[";
inline constexpr std::string_view kClearScreen = "\x1b[2J";
inline constexpr std::string_view kCursorHome = "\x1b[H";
inline constexpr char kCursorPositionFinal = 'H';
inline constexpr char kCursorUpFinal = 'A';
inline constexpr char kCursorColumnFinal = 'G';
inline constexpr char kDeleteLinesFinal = 'M';
inline constexpr char kAttributesFinal = 'm';
inline constexpr std::string_view kLineBreak = "\r\n";
// The longest parameters the console sends: two numbers of an int each
// (a sign and ten digits) and the ";" between them.
inline constexpr std::size_t kLongestParameters = 2 * 11 + 1;
// ESC [, the longest parameters and the final byte.
inline constexpr std::size_t kLongestSequence = kControlSequence.size() + kLongestParameters + 1;
inline constexpr char kBell = 7;

// ESC [, the numbers separated by ";" and the final byte, written from `out`
// on, which has room for kLongestSequence bytes; returns where they end.
template <std::size_t Count>
char* writeSequence(char* out, const int (&numbers)[Count], char final) {
  // A sign and ten digits a number, and the ";" between them.
  static_assert(Count * 12 - 1 <= kLongestParameters, "more numbers than a sequence holds");
  out = std::copy(kControlSequence.begin(), kControlSequence.end(), out);
  for (std::size_t k = 0; k < Count; ++k) {
    if (k != 0) *out++ = ';';
    out = std::to_chars(out, out + 11, numbers[k]).ptr;
  }
  *out++ = final;
  return out;
}

// A display attribute: the SGR parameters sent between ESC [ and m, as one
// sequence, and those sent instead on a console without colours (none where
// the attribute is a colour alone, so the attributes in force stay as they
// would with the colour).
// An attribute whose parameters are longer than kLongestParameters does not
// compile: the console builds its sequence in a buffer of that size.
struct DisplayAttribute {
  consteval DisplayAttribute(std::string_view shown, std::string_view plain)
      : parameters(shown), withoutColours(plain) {
    if (shown.size() > kLongestParameters || plain.size() > kLongestParameters)
      throw "display attribute parameters longer than kLongestParameters";
  }

  std::string_view parameters;
  std::string_view withoutColours;

  friend bool operator==(const DisplayAttribute&, const DisplayAttribute&) = default;
};

// The display attributes the screens set.
inline constexpr DisplayAttribute kAllOff{"0", "0"};
inline constexpr DisplayAttribute kGreen{"32", ""};
inline constexpr DisplayAttribute kYellow{"33", ""};
inline constexpr DisplayAttribute kCyan{"36", ""};
inline constexpr DisplayAttribute kWhite{"37", ""};
inline constexpr DisplayAttribute kYellowBackground{"43", ""};
inline constexpr DisplayAttribute kBlinkingCyan{"5;36", "5"};
// Blinking magenta: the agreement table's mark of a degree above the
// expected one; without colours it blinks in reverse video.
inline constexpr DisplayAttribute kHighlight{"5;35", "5;7"};

// Every attribute off as a whole sequence: the last bytes the terminal sends
// itself where a signal ends or stops the program.
inline constexpr std::string_view kAllOffSequence = "\x1b[0m";

}  // namespace retinadiag
