// The ECMA-48 control sequences and SGR display attributes the program
// sends, by name. ESC is 0x1B; a control sequence is ESC [, its parameters
// (numbers separated by ";") and a final byte. The screen picture writes the
// screens with them; the terminal itself sends only the attributes off, and
// clears the window for its message that the window is too small:
//
//   ESC [ 2 J          clear the screen
//   ESC [ H            cursor to row 1, column 1
//   ESC [ r ; c H      cursor to row r, column c
//   ESC [ n A          cursor up n rows (ESC [ A for one)
//   ESC [ n G          cursor to column n
//   ESC [ n M          delete n lines from the cursor's row down
//   ESC [ a ; b m      display attributes
//   CR LF              line break
//   BEL (7)            the console bell
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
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
inline constexpr char kParameterSeparator = ';';
inline constexpr std::string_view kLineBreak = "\r\n";
inline constexpr char kBell = 7;

// The SGR numbers the program sends. The colours are those of ECMA-48's
// eight: a foreground is 30 plus the colour, a background 40 plus it.
enum class Sgr : std::uint8_t {
  AllOff = 0,
  Blink = 5,
  Reverse = 7,
  Green = 32,
  Yellow = 33,
  Magenta = 35,
  Cyan = 36,
  White = 37,
  DefaultForeground = 39,
  YellowBackground = 43,
  DefaultBackground = 49,
};
inline constexpr int kFirstForeground = 30;
inline constexpr int kLastForeground = 37;
inline constexpr int kFirstBackground = 40;
inline constexpr int kLastBackground = 47;

// Up to five SGR numbers, sent together as one sequence.
struct SgrList {
  constexpr SgrList(std::initializer_list<Sgr> list) {
    for (Sgr code : list) codes[count++] = code;
  }
  constexpr SgrList() = default;
  constexpr void add(Sgr code) { codes[count++] = code; }

  Sgr codes[5] = {};
  std::uint8_t count = 0;
};

// A display attribute: the SGR numbers sent as one sequence, and those sent
// instead on a console without colours (none where the attribute is a
// colour alone, so the attributes in force stay as they would with the
// colour).
struct DisplayAttribute {
  SgrList shown;
  SgrList withoutColours;
};

// The display attributes the screens set.
inline constexpr DisplayAttribute kAllOff{{Sgr::AllOff}, {Sgr::AllOff}};
inline constexpr DisplayAttribute kGreen{{Sgr::Green}, {}};
inline constexpr DisplayAttribute kYellow{{Sgr::Yellow}, {}};
inline constexpr DisplayAttribute kCyan{{Sgr::Cyan}, {}};
inline constexpr DisplayAttribute kWhite{{Sgr::White}, {}};
inline constexpr DisplayAttribute kYellowBackground{{Sgr::YellowBackground}, {}};
inline constexpr DisplayAttribute kBlinkingCyan{{Sgr::Blink, Sgr::Cyan}, {Sgr::Blink}};
// Blinking magenta: the agreement table's mark of a degree above the
// expected one; without colours it blinks in reverse video.
inline constexpr DisplayAttribute kHighlight{{Sgr::Blink, Sgr::Magenta},
                                             {Sgr::Blink, Sgr::Reverse}};

// Every attribute off as a whole sequence: the last bytes the terminal sends
// itself where a signal ends or stops the program.
inline constexpr std::string_view kAllOffSequence = "\x1b[0m";

}  // namespace retinadiag
