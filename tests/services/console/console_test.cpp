// The console operations as the bytes the terminal gets for them, each
// display attribute its SGR numbers as the screens use them (0 all off, 32
// green, 33 yellow, 36 cyan, 37 white, 43 yellow background, 5;36 blinking
// cyan, 5;35 the blinking magenta highlight), and without colours what
// stands in for them.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "flow/program.hpp"
#include "in_process/in_process.hpp"
#include "services/console/console.hpp"
#include "services/console/console_stack.hpp"
#include "services/terminal/screen_writer.hpp"
#include "support/program_run.hpp"

namespace {

using namespace retinadiag;

// Every write that reaches the terminal, apart.
class Writes : public ByteSink {
 public:
  void write(std::string_view bytes) override { writes.emplace_back(bytes); }
  std::vector<std::string> writes;
};

TEST(Console, EachOperationSendsItsSequence) {
  struct Case {
    const char* why;
    std::function<void(Console&)> operation;
    const char* sent;  // "" for nothing at all
    Colours colours = Colours::Shown;
  } cases[] = {
      {"clearing puts the cursor home as the designed console did",
       [](Console& c) { c.clearScreen(); }, "\x1b[2J\x1b[H"},
      {"a cursor move, row first", [](Console& c) { c.moveCursor(23, 10); }, "\x1b[23;10H"},
      {"the longest numbers are not cut",
       [](Console& c) {
         c.moveCursor(std::numeric_limits<int>::min(), std::numeric_limits<int>::min());
       },
       "\x1b[-2147483648;-2147483648H"},
      {"eight rows up", [](Console& c) { c.cursorUp(8); }, "\x1b[8A"},
      {"eight rows deleted, then column 1 as the designed console had it",
       [](Console& c) { c.deleteLines(8); }, "\x1b[8M\r"},
      {"a line break is CR LF", [](Console& c) { c.newLine(); }, "\r\n"},
      {"the bell", [](Console& c) { c.putChar(kBell); }, "\a"},
      {"spaces", [](Console& c) { c.writeSpaces(5); }, "     "},
      {"more spaces than one piece holds", [](Console& c) { c.writeSpaces(70); },
       "                                                                      "},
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
      {"without colours a colour sends nothing", [](Console& c) { c.setAttributes(kGreen); }, "",
       Colours::Hidden},
      {"without colours blinking cyan only blinks",
       [](Console& c) { c.setAttributes(kBlinkingCyan); }, "\x1b[5m", Colours::Hidden},
      {"without colours the highlight blinks in reverse video",
       [](Console& c) { c.setAttributes(kHighlight); }, "\x1b[5;7m", Colours::Hidden},
      {"without colours all off is all off", [](Console& c) { c.setAttributes(kAllOff); },
       "\x1b[0m", Colours::Hidden},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Writes output;
    ScreenWriter writer(output, TerminalEncoding::Utf8);
    ScreenPicture picture(writer, TerminalEncoding::Utf8);
    Console console(picture, c.colours);
    c.operation(console);
    console.flush();
    std::string sent;
    for (const std::string& piece : output.writes) {
      EXPECT_FALSE(piece.empty()) << "an empty write";
      sent += piece;
    }
    EXPECT_EQ(rdtest::printable(sent), rdtest::printable(c.sent));
  }
}

}  // namespace

namespace {

// The fuzz target runs the program again and again on one stack, reset in
// between: a reset stack must run as a new one, whatever the run before it
// left (an input ended inside an entry, type-ahead, attributes in force, a
// screen scrolled, texts kept).
TEST(ConsoleStack, ResetRunsAsNew) {
  const std::string before[] = {
      "nn0.8.\n0.6.\n0.4.\n1.0.\n0.9.\n0.5.\npemo.\nnnb",             // at the case choice
      "nn0.5 0.6.\n0.",                                               // in an entry
      "nn0.8.\n0.6.\n0.4.\n1.0.\n0.9.\n0.5.\npemo.\nnnbn.\nnnx\x0c",  // past a pass, Ctrl-L
      "nn0.8.\n0.6.\n0.4.\n1.0.\n0.9.\n0.5.\npemo.\nnnbm. xyz\n",  // ended, keys left in the line
  };
  const std::string after = "nn0.8.\n0.6.\n0.4.\n1.0.\n0.9.\n0.5.\npemo.\nnnbm.\n";
  for (TerminalEncoding encoding : {TerminalEncoding::Utf8, TerminalEncoding::ShiftJis}) {
    rdtest::ScriptedKeys keys(after);
    rdtest::CollectedOutput fresh;
    ConsoleStack<> newStack({keys, fresh, encoding});
    runProgram(newStack.io(), rdtest::sourceWording());
    for (const std::string& first : before) {
      SCOPED_TRACE(rdtest::printable(first));
      rdtest::ScriptedKeys typed(first);
      rdtest::CollectedOutput output;
      ConsoleStack<> stack({typed, output, encoding});
      runProgram(stack.io(), rdtest::sourceWording());
      typed.reset(after);
      output.clear();
      stack.reset();
      runProgram(stack.io(), rdtest::sourceWording());
      EXPECT_EQ(rdtest::printable(output.bytes()), rdtest::printable(fresh.bytes()));
    }
  }
}

}  // namespace
