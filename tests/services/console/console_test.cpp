// The console operations as the bytes they send: each operation one piece,
// each display attribute its SGR numbers from the screens' design (0 all
// off, 32 green, 33 yellow, 36 cyan, 37 white, 43 yellow background, 5;36
// blinking cyan, 5;35 the blinking magenta highlight).
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "services/console/console.hpp"
#include "support/program_run.hpp"

namespace {

using namespace retinadiag;

// Every piece sent, apart.
class Pieces : public ScreenOutput {
 public:
  void send(std::string_view bytes) override { pieces.emplace_back(bytes); }
  std::vector<std::string> pieces;
};

TEST(Console, EachOperationSendsItsSequenceInOnePiece) {
  struct Case {
    const char* why;
    std::function<void(Console&)> operation;
    const char* sent;  // "" for nothing at all
  } cases[] = {
      {"clearing puts the cursor home as the designed console did",
       [](Console& c) { c.clearScreen(); }, "\x1b[2J\x1b[H"},
      {"a cursor move, row first", [](Console& c) { c.moveCursor(23, 10); }, "\x1b[23;10H"},
      {"the longest numbers fill the sequence's buffer and are not cut",
       [](Console& c) {
         c.moveCursor(std::numeric_limits<int>::min(), std::numeric_limits<int>::min());
       },
       "\x1b[-2147483648;-2147483648H"},
      {"eight rows up", [](Console& c) { c.cursorUp(8); }, "\x1b[8A"},
      {"eight rows deleted", [](Console& c) { c.deleteLines(8); }, "\x1b[8M"},
      {"a line break is CR LF", [](Console& c) { c.newLine(); }, "\r\n"},
      {"the bell", [](Console& c) { c.putChar(kBell); }, "\a"},
      {"spaces", [](Console& c) { c.writeSpaces(5); }, "     "},
      {"no spaces send nothing", [](Console& c) { c.writeSpaces(0); }, ""},
      {"an empty text sends nothing", [](Console& c) { c.writeText(""); }, ""},
      {"all off", [](Console& c) { c.setAttributes(kAllOff); }, "\x1b[0m"},
      {"green", [](Console& c) { c.setAttributes(kGreen); }, "\x1b[32m"},
      {"yellow", [](Console& c) { c.setAttributes(kYellow); }, "\x1b[33m"},
      {"cyan", [](Console& c) { c.setAttributes(kCyan); }, "\x1b[36m"},
      {"white", [](Console& c) { c.setAttributes(kWhite); }, "\x1b[37m"},
      {"yellow background", [](Console& c) { c.setAttributes(kYellowBackground); }, "\x1b[43m"},
      {"blinking cyan as one sequence", [](Console& c) { c.setAttributes(kBlinkingCyan); },
       "\x1b[5;36m"},
      {"the highlight as one sequence", [](Console& c) { c.setAttributes(kHighlight); },
       "\x1b[5;35m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Pieces output;
    Console console(output);
    c.operation(console);
    std::vector<std::string> expected;
    if (*c.sent != '\0') expected.emplace_back(c.sent);
    std::vector<std::string> sent;
    for (const std::string& piece : output.pieces) sent.push_back(rdtest::printable(piece));
    for (std::string& piece : expected) piece = rdtest::printable(piece);
    EXPECT_EQ(sent, expected);
  }
}

}  // namespace
