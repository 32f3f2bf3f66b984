// The program under a real pseudo-terminal: raw mode, the keyboard break,
// signals from outside, and the terminal's settings after every way out.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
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
// screens. Too small, the window says so (the size found, the size needed)
// in place of the screen, keys typed meanwhile wait, and once it is large
// enough the screen comes back as it stood, then the keys are taken.
TEST(Terminal, DrawnAgainWhenTheWindowChangesToASizeItFits) {
  const std::string clear = "\x1b[2J";
  struct Step {
    const char* why;
    int rows, cols;
    const char* notice;  // the size the window is told to have; nullptr: drawn again
  } steps[] = {
      {"larger", 30, 100, nullptr},
      {"too few rows", 23, 100, "The window is 100 columns by 23 rows;"},
      {"too few columns as well", 24, 79, "The window is 79 columns by 24 rows;"},
      {"large enough again", 24, 80, nullptr},
      {"too small once more, by its columns alone", 30, 79, "The window is 79 columns by 30 rows;"},
      {"and larger again", 25, 80, nullptr},
  };
  PtySession s;
  ASSERT_TRUE(s.waitForText(kTitlePrompt)) << s.describe();
  const rdtest::VtermScreen title = screenOf(s.output());
  for (const Step& step : steps) {
    SCOPED_TRACE(step.why);
    const std::size_t before = s.output().size();
    s.resize(step.rows, step.cols);
    if (step.notice == nullptr) {
      ASSERT_TRUE(s.waitFor([&] { return !rdtest::firstDifference(title, s.screen()); }))
          << *rdtest::firstDifference(title, s.screen()) << "\n"
          << s.describe();
      continue;
    }
    ASSERT_TRUE(s.waitForText(step.notice)) << s.describe();
    EXPECT_TRUE(s.screen().find("the screens need at least 80 by 24")) << s.describe();
    EXPECT_TRUE(s.screen().find("make the window larger")) << s.describe();
    EXPECT_FALSE(s.screen().find(kTitle)) << "the screen is cleared first\n" << s.describe();
    EXPECT_NE(s.output().find(clear, before), std::string::npos) << s.describe();
    // In the terminal's own colours, not in the screen's.
    EXPECT_EQ(s.screen().cell(1, 1).bg, -1) << s.describe();
  }
  // A key typed at a window too small waits for the screen to come back.
  s.resize(24, 79);
  ASSERT_TRUE(s.waitForText("The window is 79 columns by 24 rows;")) << s.describe();
  s.send("n");
  s.readFor(std::chrono::milliseconds(300));
  EXPECT_FALSE(s.screen().find(kQuestions)) << s.describe();
  EXPECT_TRUE(s.screen().find("make the window larger")) << s.describe();
  s.resize(24, 80);
  ASSERT_TRUE(s.waitForText(kQuestions)) << s.describe();
  s.send("\x03");
  EXPECT_TRUE(s.wait().exitedWith(0)) << s.describe();
  EXPECT_EQ(s.sttySettings(), s.initialSttySettings());
}

// Started in the background of a user's sh (`retinadiag &`), or a job
// continued there with `bg`: the program leaves the terminal's settings and
// the screen to the shell until `fg` brings it to the foreground, then
// starts, or draws its screen again, as from the foreground.
TEST(Terminal, InTheBackgroundLeavesTheTerminalToTheShell) {
  PtySession s(rdtest::interactiveSh());
  ASSERT_TRUE(s.waitForOutput("$ ")) << s.describe();
  const std::string shellSettings = s.sttySettings();
  std::size_t before = s.output().size();
  s.send(std::string(RETINADIAG_BINARY) + " &\r");
  ASSERT_TRUE(s.waitForOutput("$ ", before)) << s.describe();
  // The settings the shell left and nothing drawn since `from`.
  auto expectLeftToTheShell = [&](std::size_t from, const char* when) {
    s.readFor(std::chrono::milliseconds(500));
    EXPECT_EQ(s.sttySettings(), shellSettings) << when << "\n" << s.sttyDescription();
    EXPECT_EQ(s.output().find("\x1b", from), std::string::npos) << when << ": drawn\n"
                                                                << s.describe();
  };
  expectLeftToTheShell(before, "started in the background");
  // The shell is still the user's: a command runs and answers.
  s.send("echo still-here\r");
  ASSERT_TRUE(s.waitForOutput("still-here\r\n", before)) << s.describe();

  s.send("fg\r");
  ASSERT_TRUE(s.waitForText(kTitlePrompt)) << s.describe();
  expectRaw(s);
  const rdtest::VtermScreen title = screenOf(s.output());

  // Stopped, then continued in the background: still the shell's.
  before = s.output().size();
  s.sendSignal(SIGTSTP, PtySession::Target::ForegroundGroup);
  ASSERT_TRUE(s.waitForOutput("$ ", before)) << s.describe();
  // The attributes were reset before the stop: the shell's prompt is in the
  // terminal's own colours, not in the title prompt's yellow. (A job whose
  // own process is a shell that runs the program is reported stopped as
  // soon as that shell stops: its prompt may come first.)
  const rdtest::ScreenPos prompt = s.screen().cursor();
  ASSERT_GT(prompt.col, 2) << s.describe();
  EXPECT_EQ(s.screen().cell(prompt.row, prompt.col - 2).text, "$") << s.describe();
  EXPECT_EQ(s.screen().cell(prompt.row, prompt.col - 2).fg, -1) << s.describe();
  EXPECT_EQ(s.screen().cell(prompt.row, prompt.col - 2).bg, -1) << s.describe();
  before = s.output().size();
  s.send("bg\r");
  ASSERT_TRUE(s.waitForOutput("$ ", before)) << s.describe();
  expectLeftToTheShell(before, "continued in the background");

  s.send("fg\r");
  ASSERT_TRUE(s.waitFor([&] { return !rdtest::firstDifference(title, s.screen()); }))
      << *rdtest::firstDifference(title, s.screen()) << "\n"
      << s.describe();
  expectRaw(s);
  s.send("n");
  ASSERT_TRUE(s.waitForText(kQuestions)) << s.describe();
  before = s.output().size();
  s.send("\x03");
  ASSERT_TRUE(s.waitForOutput("$ ", before)) << s.describe();
  EXPECT_EQ(s.sttySettings(), shellSettings);
  s.send("exit\r");
  EXPECT_TRUE(s.wait().exitedWith(0)) << s.describe();
}

// The program asleep in write(2), system call 1.
bool blockedInWrite(pid_t pid) {
  for (int tries = 0; tries < 5000; ++tries) {
    std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
    std::string number;
    if (call >> number && number == "1") return true;
    usleep(1000);
  }
  return false;
}

// A terminal that reads none of the output (a paused pane, a stalled
// connection) and the program's output held up in its write: an ending
// signal still ends it, within a bound, the settings put back. What could
// not be sent by then is given up.
TEST(Terminal, AnEndingSignalEndsAStalledOutput) {
  // Far more than the program holds and the pty takes: a few hundred
  // Ctrl-L, each drawing the title screen again.
  const std::string redraws(400, '\x0c');
  for (int signal : {SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signal));
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    PtySession s;
    ASSERT_TRUE(s.waitForText(kTitlePrompt)) << s.describe();
    s.send(redraws);
    ASSERT_TRUE(blockedInWrite(s.pid())) << "the output never stalled";
    s.sendSignal(signal);
    // The program gives up after a second; the slack is for a loaded machine.
    ExitStatus status = s.waitUnread(std::chrono::seconds(6));
    EXPECT_TRUE(status.killedBy(signal)) << status.describe();
    EXPECT_EQ(s.sttySettings(), s.initialSttySettings()) << s.sttyDescription();
  }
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
