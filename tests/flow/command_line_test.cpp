// The program as started from a shell: its arguments and the size of the
// terminal it is started on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_run.hpp"
#include "support/pty_session.hpp"

namespace {

using rdtest::PtyOptions;
using rdtest::PtySession;
using rdtest::RunOptions;

const char kTitle[] = "網膜剥離自己診断";

TEST(CommandLine, Arguments) {
  struct Case {
    const char* why;
    std::vector<std::string> args;
    int status;
    std::string out;  // what stdout must hold ("" when it must be empty)
    std::string err;  // what stderr must hold ("" when it must be empty)
  } cases[] = {
      {"--help on stdout", {"--help"}, 0, "Usage: retinadiag", ""},
      {"--version on stdout: the version of the build",
       {"--version"},
       0,
       "retinadiag " RETINADIAG_PROJECT_VERSION "\n",
       ""},
      {"a short option we do not have", {"-h"}, 2, "", "Usage: retinadiag"},
      {"a near miss of --help", {"--helps"}, 2, "", "--helps"},
      {"an empty argument", {""}, 2, "", "Usage: retinadiag"},
      {"an operand", {"pemo"}, 2, "", "pemo"},
      {"the wrong argument is the one named", {"--help", "extra"}, 2, "", "'extra'"},
      {"the wrong argument is the one named", {"--version", "--help"}, 2, "", "'--help'"},
      {"no arguments: the questionnaire", {}, 0, "\x1b[2J", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    RunOptions o;
    o.args = c.args;
    rdtest::RunResult r = rdtest::runChild("", o);
    EXPECT_TRUE(r.status.exitedWith(c.status)) << r.describe();
    if (c.out.empty())
      EXPECT_EQ(r.out, "");
    else
      EXPECT_NE(r.out.find(c.out), std::string::npos) << r.describe();
    if (c.err.empty()) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_NE(r.err.find(c.err), std::string::npos) << r.describe();
      EXPECT_NE(r.err.find("Usage: retinadiag"), std::string::npos) << r.describe();
    }
  }
}

// Help that cannot be written is a failure, as with any GNU program.
TEST(CommandLine, HelpThatCannotBeWrittenFails) {
  for (const char* argument : {"--help", "--version"}) {
    SCOPED_TRACE(argument);
    RunOptions o;
    o.program = "/bin/sh";
    o.args = {"-c", "exec \"$0\" \"$1\" >/dev/full", RETINADIAG_BINARY, argument};
    rdtest::RunResult r = rdtest::runChild("", o);
    EXPECT_TRUE(r.status.exitedWith(1)) << r.describe();
    EXPECT_NE(r.err.find("retinadiag: "), std::string::npos) << r.describe();
  }
}

// Too small a terminal: one line saying what is needed and what was found,
// status 1, nothing drawn and the settings untouched. The size is asked of
// the terminal only, never by a cursor query.
TEST(CommandLine, TerminalTooSmall) {
  struct Case {
    const char* why;
    int rows, cols;
    bool starts;
    std::string found;  // in the message: the size found
  } cases[] = {
      {"one row short", 24, 80, false, "24"},  {"one column short", 25, 79, false, "79"},
      {"a tiny terminal", 3, 10, false, "10"}, {"exactly 80x25 is enough", 25, 80, true, ""},
      {"larger is fine", 50, 132, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    PtyOptions o;
    o.rows = c.rows;
    o.cols = c.cols;
    PtySession s(o);
    if (c.starts) {
      ASSERT_TRUE(s.waitForText(kTitle)) << s.describe();
      EXPECT_EQ(s.screen().replies(), "") << "the program queried the terminal";
      s.send("\x03");
      EXPECT_TRUE(s.wait().exitedWith(0)) << s.describe();
    } else {
      EXPECT_TRUE(s.wait().exitedWith(1)) << s.describe();
      const std::string& message = s.output();
      EXPECT_EQ(message.find('\x1b'), std::string::npos) << rdtest::printable(message);
      EXPECT_EQ(message.rfind("retinadiag: ", 0), 0u) << rdtest::printable(message);
      EXPECT_EQ(message.find('\n'), message.size() - 1) << rdtest::printable(message);
      for (const std::string& number : {std::string("80"), std::string("25"), c.found})
        EXPECT_NE(message.find(number), std::string::npos) << number << " in " << message;
    }
    EXPECT_EQ(s.sttySettings(), s.initialSttySettings()) << s.sttyDescription();
  }
}

// The size of a terminal that is not the output does not matter.
TEST(CommandLine, SizeIsAskedOnlyOfAnOutputTerminal) {
  PtyOptions o;
  o.rows = 10;
  o.cols = 40;
  o.argv = {"/bin/bash", "-c", "exec \"$0\" </dev/null >/dev/null", RETINADIAG_BINARY};
  PtySession s(o);
  EXPECT_TRUE(s.wait().exitedWith(0)) << s.describe();
  EXPECT_EQ(s.output(), "");
}

}  // namespace
