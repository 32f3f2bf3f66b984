// The program under a real pseudo-terminal: raw mode, the keyboard break,
// signals from outside, and the terminal's settings after every way out.
#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/design_texts.hpp"
#include "support/program_run.hpp"
#include "support/pty_session.hpp"
#include "support/shipped_texts.hpp"
#include "support/vterm_screen.hpp"

namespace {

using rdtest::ExitStatus;
using rdtest::PtyOptions;
using rdtest::PtySession;

// Landmarks of the first two screens, and a whole pass that ends at the
// closing menu (Enter as a terminal sends it).
const std::string kTitle = rdtest::designLine("TitleBoxText", 2);
const std::string kTitlePrompt = rdtest::designText("TitlePromptText");
const std::string kQuestions = rdtest::designLine("QuestionBoxText", 4);
const char kWholePass[] = "nn0.8.\r0.6.\r0.4.\r1.0.\r0.9.\r0.5.\rpemo.\rnnbm.\r";

std::set<std::string> sttyFlags(const PtySession& s) {
  std::istringstream words(s.sttyDescription());
  std::set<std::string> flags;
  for (std::string word; words >> word;) flags.insert(word);
  return flags;
}

// Raw mode as stty shows it: every flag it changes. A byte per key, as typed:
// no break or parity marking, no 8th bit stripped, no CR/LF mapping, no flow
// control, no output processing, no echo, no line editing, no signal or
// literal-next keys, eight bits without parity, and a read returns at the
// first byte.
const char* const kRawFlags[] = {"-ignbrk", "-brkint", "-parmrk", "-istrip", "-inlcr",  "-igncr",
                                 "-icrnl",  "-ixon",   "-opost",  "-echo",   "-echonl", "-icanon",
                                 "-isig",   "-iexten", "-parenb", "cs8"};

void expectRaw(const PtySession& s) {
  std::set<std::string> flags = sttyFlags(s);
  for (const char* flag : kRawFlags)
    EXPECT_TRUE(flags.count(flag)) << flag << "\n" << s.sttyDescription();
  const std::string description = s.sttyDescription();
  EXPECT_NE(description.find("min = 1;"), std::string::npos) << description;
  EXPECT_NE(description.find("time = 0;"), std::string::npos) << description;
}

// Raw mode from a terminal with every one of those flags the other way (a
// pseudo-terminal keeps eight bits without parity whatever is asked): each is
// changed, and the settings found are put back exactly.
TEST(Terminal, RawModeChangesEveryFlagItNeeds) {
  PtyOptions o;
  o.argv = {"/bin/bash", "-c",
            "stty ignbrk brkint parmrk istrip inlcr igncr icrnl ixon opost echo echonl icanon "
            "isig iexten min 5 time 3 && stty -g && exec \"$0\"",
            RETINADIAG_BINARY};
  PtySession s(o);
  ASSERT_TRUE(s.waitForText(kTitlePrompt)) << s.describe();
  const std::string found = s.output().substr(0, s.output().find('\n'));
  expectRaw(s);
  s.send("\x03");
  EXPECT_TRUE(s.wait().exitedWith(0)) << s.describe();
  // stty -g wrote its line with the output processing it had just set.
  EXPECT_EQ(s.sttySettings() + "\r", found) << s.sttyDescription();
}

TEST(Terminal, EveryWayOutRestoresTheSettingsAndResetsTheAttributes) {
  // No core file from the SIGQUIT and crash rows.
  rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  const std::string attributesOff = "\x1b[0m";
  const std::string abortEnding =
      rdtest::shippedText("abort.text") + "\x1b[37m\r\n" + attributesOff;
  // The whole pass without the closing menu's answer "m.".
  const std::string atClosingMenu = std::string(kWholePass).substr(0, sizeof kWholePass - 4);
  struct Case {
    const char* why;
    std::string keys;  // typed once the title screen is shown
    int signal;        // or sent to the program after them
    std::optional<int> exitCode;
    int endedBy;         // the signal that ends it, when no exit code
    std::string ending;  // the last bytes written
  } cases[] = {
      {"Ctrl-C is the keyboard break", "\x03", 0, 0, 0, abortEnding},
      {"SIGINT from outside is a keyboard break too", "", SIGINT, 0, 0, abortEnding},
      {"the closing menu ends the questionnaire", kWholePass, 0, 0, 0, attributesOff},
      {"a break at the closing menu, its yellow background in force", atClosingMenu + "\x03", 0, 0,
       0, abortEnding},
      {"SIGTERM: the yellow prompt's attribute reset, then ended by it", "", SIGTERM, std::nullopt,
       SIGTERM, attributesOff},
      {"SIGTERM at the closing menu", atClosingMenu, SIGTERM, std::nullopt, SIGTERM, attributesOff},
      {"SIGHUP: restored, then ended by it", "", SIGHUP, std::nullopt, SIGHUP, attributesOff},
      {"SIGQUIT: restored, then ended by it", "", SIGQUIT, std::nullopt, SIGQUIT, attributesOff},
      {"a crash: the crash handler restores, then the crash ends it", "", SIGSEGV, std::nullopt,
       SIGSEGV, attributesOff},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    PtySession s;
    ASSERT_TRUE(s.waitForText(kTitlePrompt)) << s.describe();
    expectRaw(s);
    s.send(c.keys);
    if (c.signal) {
      // The keys have been taken when the screen they lead to is shown.
      if (c.keys == atClosingMenu) {
        ASSERT_TRUE(s.waitForText("MS-DOS")) << s.describe();
      }
      s.sendSignal(c.signal);
    }
    ExitStatus status = s.wait();
    if (c.exitCode)
      EXPECT_TRUE(status.exitedWith(*c.exitCode)) << s.describe();
    else
      EXPECT_TRUE(status.killedBy(c.endedBy)) << status.describe();
    EXPECT_EQ(s.sttySettings(), s.initialSttySettings()) << s.sttyDescription();
    const std::string& out = s.output();
    const std::size_t tail = out.size() > 300 ? out.size() - 300 : 0;
    EXPECT_TRUE(out.size() >= c.ending.size() &&
                out.compare(out.size() - c.ending.size(), c.ending.size(), c.ending) == 0)
        << rdtest::printable(out.substr(tail));
  }
}

// Keys typed before the program starts are kept (TCSANOW, not TCSAFLUSH):
// the shell starts the program only after the line it waits for, and the
// "n" after that line is already in the terminal's queue.
TEST(Terminal, TypeAheadIsKept) {
  PtyOptions o;
  o.argv = {"/bin/bash", "-c", "IFS= read -r _; exec \"$0\"", RETINADIAG_BINARY};
  PtySession s(o);
  s.send("\rn");
  ASSERT_TRUE(s.waitForText(kQuestions)) << s.describe();
  expectRaw(s);
  s.send("\x03");
  EXPECT_TRUE(s.wait().exitedWith(0)) << s.describe();
  EXPECT_EQ(s.sttySettings(), s.initialSttySettings());
}

// Keys from a file and the screen on the terminal: the end of the input is
// the abort exit, and the terminal, never put in raw mode, is untouched.
TEST(Terminal, EndOfInputWithTheScreenOnTheTerminal) {
  PtyOptions o;
  o.argv = {"/bin/bash", "-c", "exec \"$0\" </dev/null", RETINADIAG_BINARY};
  PtySession s(o);
  EXPECT_TRUE(s.wait().exitedWith(0)) << s.describe();
  EXPECT_TRUE(s.screen().find(rdtest::shippedText("abort.text"))) << s.describe();
  EXPECT_TRUE(s.screen().find(kTitle)) << s.describe();
  EXPECT_EQ(s.sttySettings(), s.initialSttySettings());
}

// The screen the terminal showed when the program had written `bytes`.
rdtest::VtermScreen screenOf(std::string_view bytes) {
  rdtest::VtermScreen screen;
  screen.feed(bytes);
  return screen;
}

// Stopped from outside it gives the terminal back; brought back with fg it
// takes raw mode again, draws its screen again over what the shell wrote,
// with the attribute in force, and goes on where it was. Run from a user's
// shell as a shell script runs it, the whole job stopped: the job's shell
// stops at once and the user's shell takes the terminal back while the
// program is still on its way to its own stop. Stopped and continued
// several times, it never stays stopped.
TEST(Terminal, StopsWithItsJobAndComesBackAfterEachContinue) {
  PtySession s(rdtest::interactiveShell());
  ASSERT_TRUE(s.waitForOutput("$ ")) << s.describe();
  s.send(std::string("/bin/sh -c '") + RETINADIAG_BINARY + "; exit $?'\r");
  ASSERT_TRUE(s.waitForText(kTitlePrompt)) << s.describe();
  // At the closing menu, where its yellow background is in force.
  s.send(std::string(kWholePass).substr(0, sizeof kWholePass - 4));
  // All of the menu drawn, else the screen kept for the comparison below
  // would be half drawn.
  ASSERT_TRUE(s.waitForText(rdtest::designText("ClosingMenuText"))) << s.describe();
  for (int round = 1; round <= 5; ++round) {
    SCOPED_TRACE("stop " + std::to_string(round));
    const std::size_t before = s.output().size();
    const rdtest::VtermScreen shown = screenOf(s.output());
    s.sendSignal(SIGTSTP, PtySession::Target::ForegroundGroup);
    ASSERT_TRUE(s.waitForOutput("Stopped", before)) << s.describe();
    ASSERT_TRUE(s.waitForOutput("$ ", before)) << s.describe();
    EXPECT_EQ(s.sttySettings(), s.initialSttySettings()) << "while stopped";
    s.send("fg\r");
    ASSERT_TRUE(s.waitFor([&] { return !rdtest::firstDifference(shown, s.screen()); }))
        << *rdtest::firstDifference(shown, s.screen()) << "\n"
        << s.describe();
    // A key echoed at once, so raw mode is back (else it would wait in the
    // terminal for a line), on the yellow background in force.
    const rdtest::ScreenPos at = s.screen().cursor();
    s.send("x");
    ASSERT_TRUE(s.waitFor([&] { return s.screen().cell(at.row, at.col).text == "x"; }))
        << s.describe();
    EXPECT_EQ(s.screen().cell(at.row, at.col).bg, 3) << s.describe();
    s.send("\x7f");
    ASSERT_TRUE(s.waitFor([&] { return s.screen().cursor() == at; })) << s.describe();
  }
  expectRaw(s);
  const std::size_t before = s.output().size();
  s.send("m.\r");
  ASSERT_TRUE(s.waitForOutput("$ ", before)) << s.describe();
  EXPECT_EQ(s.sttySettings(), s.initialSttySettings());
  s.send("exit\r");
  EXPECT_TRUE(s.wait().exitedWith(0)) << s.describe();
}

// A window that changes size: drawn again while it is large enough for the
// screens; too small, the program goes on and draws again once it is large
// enough.
TEST(Terminal, DrawnAgainWhenTheWindowChangesToASizeItFits) {
  const std::string clear = "\x1b[2J";
  struct Step {
    const char* why;
    int rows, cols;
    bool drawn;
  } steps[] = {
      {"larger", 30, 100, true},
      {"too few rows", 23, 100, false},
      {"too few columns", 30, 79, false},
      {"large enough again", 24, 80, true},
  };
  PtySession s;
  ASSERT_TRUE(s.waitForText(kTitlePrompt)) << s.describe();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.why);
    const std::size_t before = s.output().size();
    s.resize(step.rows, step.cols);
    if (step.drawn) {
      ASSERT_TRUE(s.waitForOutput(clear, before)) << s.describe();
    } else {
      s.readFor(std::chrono::milliseconds(200));
      EXPECT_EQ(s.output().find(clear, before), std::string::npos) << s.describe();
    }
  }
  s.send("n");
  ASSERT_TRUE(s.waitForText(kQuestions)) << s.describe();
  s.send("\x03");
  EXPECT_TRUE(s.wait().exitedWith(0)) << s.describe();
}

// A signal ignored when the program starts (nohup; a background job of a
// shell without job control) stays ignored: the program goes on.
TEST(Terminal, SignalIgnoredAtStartStaysIgnored) {
  for (int signal : {SIGHUP, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signal));
    PtyOptions o;
    o.ignoredSignals = {signal};
    PtySession s(o);
    ASSERT_TRUE(s.waitForText(kTitlePrompt)) << s.describe();
    s.sendSignal(signal);
    s.send("n");
    ASSERT_TRUE(s.waitForText(kQuestions)) << s.describe();
    s.send("\x03");
    EXPECT_TRUE(s.wait().exitedWith(0)) << s.describe();
    EXPECT_EQ(s.sttySettings(), s.initialSttySettings());
  }
}

// Output nobody reads: the program ends at once, the terminal restored.
TEST(Terminal, ClosedOutputEndsAtOnceRestored) {
  const std::string readerGoes =
      "\"$0\" | { head -c 1 >/dev/null; exec 0<&-; echo closed >&2; }; exit ${PIPESTATUS[0]}";
  struct Case {
    const char* why;
    std::string script;  // run by bash with the program as $0
    std::vector<int> ignored;
    std::string ready;  // shown once the output has no reader
    int status;         // bash's exit status, the program's
  } cases[] = {
      {"a pipe whose reader has gone: SIGPIPE", readerGoes, {}, "closed", 128 + SIGPIPE},
      {"SIGPIPE ignored at start stays ignored: an error instead",
       readerGoes,
       {SIGPIPE},
       "closed",
       1},
      {"standard output closed", "exec \"$0\" >&-", {}, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    PtyOptions o;
    o.argv = {"/bin/bash", "-c", c.script, RETINADIAG_BINARY};
    o.ignoredSignals = c.ignored;
    PtySession s(o);
    if (!c.ready.empty()) {
      ASSERT_TRUE(s.waitForText(c.ready)) << s.describe();
      s.send("x");  // at the title screen, a key that draws it again
    }
    EXPECT_TRUE(s.wait().exitedWith(c.status)) << s.describe();
    EXPECT_EQ(s.sttySettings(), s.initialSttySettings()) << s.sttyDescription();
  }
}

}  // namespace
