// Self-tests of the test support code, using only stand-ins (/bin/sh,
// /bin/cat, /usr/bin/env), never the program.
#include <signal.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_run.hpp"
#include "support/pty_session.hpp"
#include "support/shift_jis.hpp"
#include "support/vterm_screen.hpp"

namespace rdtest {
namespace {

// ------------------------------------------------------------ VtermScreen --

TEST(VtermScreen, ReadsGlyphsAttributesAndText) {
  VtermScreen s;
  // Blinking red on blue "あ", then a plain "B", then bold green "c".
  s.feed("\x1b[2J\x1b[H\x1b[5;31;44mあ\x1b[0mB\x1b[1;32mc\x1b[0m");

  const CellInfo a = s.cell(1, 1);
  EXPECT_EQ(a.text, "あ");
  EXPECT_EQ(a.width, 2);
  EXPECT_TRUE(a.blink);
  EXPECT_FALSE(a.bold);
  EXPECT_EQ(a.fg, 1);
  EXPECT_EQ(a.bg, 4);
  // The right half of a wide glyph is a cell of its own with empty text and width 0, so column
  // numbers stay those of the terminal.
  const CellInfo right_half = s.cell(1, 2);
  EXPECT_EQ(right_half.text, "");
  EXPECT_EQ(right_half.width, 0);
  const CellInfo b = s.cell(1, 3);
  EXPECT_EQ(b.text, "B");
  EXPECT_FALSE(b.blink);
  // After the reset no colour is set, which a cell reports as -1.
  EXPECT_EQ(b.fg, -1);
  EXPECT_EQ(b.bg, -1);
  EXPECT_TRUE(s.cell(1, 4).bold);
  EXPECT_EQ(s.cell(1, 4).fg, 2);
  // A cell never written reads as a space, unlike the right half of a wide glyph, which reads as
  // empty.
  EXPECT_EQ(s.cell(1, 5).text, " ");

  EXPECT_EQ(s.rowText(1), "あBc");
  // The three glyphs take 2 + 1 + 1 columns, so 76 blanks fill the row to 80.
  EXPECT_EQ(s.rowText(1, Blanks::Keep), "あBc" + std::string(76, ' '));
  EXPECT_EQ(s.textAt(1, 1, 2), "あ");
  // The last argument is a number of columns: three from column 3 give "B", "c" and the blank in
  // column 5.
  EXPECT_EQ(s.textAt(1, 3, 3), "Bc ");
  EXPECT_EQ(s.find("Bc"), (ScreenPos{1, 3}));
  EXPECT_EQ(s.find("cB"), std::nullopt);
  EXPECT_EQ(s.cursor(), (ScreenPos{1, 5}));
  // Rows and columns count from 1, so 26 and 81 are the first values outside a 25x80 screen.
  EXPECT_THROW(s.cell(26, 1), std::out_of_range);
  EXPECT_THROW(s.cell(1, 81), std::out_of_range);
}

// What libvterm does with the sequences the screens rely on; each row pins
// one behaviour the screen tests build on.
TEST(VtermScreen, CursorAndLayoutRules) {
  // Fills the row exactly, which leaves the wrap pending: the cursor still reports column 80. A CR
  // LF then goes to column 1 and one row down, so "y" lands on row 2 and not on row 3.
  const std::string full_row(80, 'x');
  // Some cases worked through: deleting 8 rows from row 2 removes rows 2 to 9, so "10" moves up to
  // row 2. With tab stops at columns 9 and 17, "c" is in 17 and the cursor in 18. A backspace from
  // column 80 goes to 79, where "Q" replaces an "x" and the cursor returns to 80.
  struct Case {
    const char* why;
    std::string bytes;
    ScreenPos cursor;
    int row;  // a row whose text is checked
    std::string text;
  } cases[] = {
      {"wrap is deferred after column 80", full_row, {1, 80}, 2, ""},
      {"CR LF after a full row moves one row", full_row + "\r\ny", {2, 2}, 2, "y"},
      {"a wide glyph never starts in column 80", std::string(79, 'x') + "あ", {2, 3}, 2, "あ"},
      {"a wide glyph fits in columns 79-80", std::string(78, 'x') + "あZ", {2, 2}, 2, "Z"},
      {"ESC [ 2 J keeps the cursor", "abc\x1b[5;20H\x1b[2J", {5, 20}, 1, ""},
      {"ESC [ H after ESC [ 2 J goes home", "\x1b[5;20H\x1b[2J\x1b[H", {1, 1}, 1, ""},
      {"DL keeps the cursor row and column", "a\r\nb\r\nc\x1b[2;5H\x1b[1M", {2, 5}, 2, "c"},
      {"ESC [ 8 M deletes 8 rows from the cursor row",
       "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\x1b[2;3H\x1b[8M",
       {2, 3},
       2,
       "10"},
      {"CUU stops at the top row", "\x1b[3;7H\x1b[5A", {1, 7}, 1, ""},
      {"tab stops every 8 columns", "a\tb\tc", {1, 18}, 1, "a       b       c"},
      {"a tab never passes column 80",
       std::string(77, 'x') + "\t\tZ",
       {1, 80},
       1,
       std::string(77, 'x') + "  Z"},
      {"a bare LF keeps the column", "abc\ndef", {2, 7}, 2, "   def"},
      {"BS in column 1 stays on the row", "ab\r\n\bQ", {2, 2}, 2, "Q"},
      {"BS with a deferred wrap goes to column 79",
       full_row + "\bQ",
       {1, 80},
       1,
       std::string(78, 'x') + "Qx"},
      {"U+2606 is 1 column wide here", "☆Z", {1, 3}, 1, "☆Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    VtermScreen s;
    s.feed(c.bytes);
    EXPECT_EQ(s.cursor(), c.cursor) << s.dump();
    EXPECT_EQ(s.rowText(c.row), c.text) << s.dump();
  }
}

TEST(VtermScreen, RefusesInvalidUtf8NamingTheOffset) {
  // The offset is that of the byte that makes the sequence invalid, not of its start. After "ab",
  // C2 at offset 2 is a good lead byte and 0A at 3 breaks it. ED and F4 can also start a
  // character, but not with A0 or 90 after them, hence offset 1; C0 and FF can never occur, hence
  // the offset of the byte itself.
  struct Case {
    const char* why;
    std::string before;  // fed first, valid
    std::string bad;
    const char* offset;
  } cases[] = {
      {"the bytes that leave libvterm's cursor at column -1", "ab", "\xC2\x0A\x93", "offset 3"},
      {"a lone continuation byte", "", "\x80", "offset 0"},
      {"an overlong slash", "", "\xC0\xAF", "offset 0"},
      {"a surrogate", "", "\xED\xA0\x80", "offset 1"},
      {"above U+10FFFF", "", "\xF4\x90\x80\x80", "offset 1"},
      {"raw Shift-JIS", "", "\x82\xA0", "offset 0"},
      {"offsets count across feeds", "abc", "\xFF", "offset 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    VtermScreen s;
    // Stays outside the try, so an exception for the valid part fails the test instead of passing
    // for the expected one.
    s.feed(c.before);
    try {
      s.feed(c.bad);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.offset), std::string::npos) << e.what();
    }
  }
}

TEST(VtermScreen, KeepsACharacterCutBetweenFeeds) {
  VtermScreen s;
  // These are the first two of the three bytes of "あ". They are held back, so the cursor must not
  // move until the third arrives.
  s.feed("\xE3\x81");
  EXPECT_EQ(s.pendingBytes(), 2u);
  EXPECT_EQ(s.cursor(), (ScreenPos{1, 1}));
  s.feed("\x82");
  EXPECT_EQ(s.pendingBytes(), 0u);
  EXPECT_EQ(s.rowText(1), "あ");
}

TEST(VtermScreen, TracksBellsRepliesAndModes) {
  VtermScreen s;
  // The second bell comes after the cursor move and must not shift the cursor: the query below
  // still expects row 3, column 4.
  s.feed("\a\x1b[3;4H\a");
  EXPECT_EQ(s.bells(), 2);
  EXPECT_EQ(s.replies(), "");
  // A terminal answers this query on its input side, so the answer appears in replies() and not on
  // the screen.
  s.feed("\x1b[6n");  // a cursor-position query
  EXPECT_EQ(s.replies(), "\x1b[3;4R");

  EXPECT_TRUE(s.cursorVisible());
  EXPECT_FALSE(s.altScreen());
  s.feed("\x1b[?25l\x1b[?1049hALT");
  EXPECT_FALSE(s.cursorVisible());
  EXPECT_TRUE(s.altScreen());
  // Switching to the alternate screen keeps the cursor at row 3, column 4, so three blanks come
  // before "ALT".
  EXPECT_EQ(s.rowText(3), "   ALT");
  s.feed("\x1b[?1049l\x1b[?25h");
  EXPECT_TRUE(s.cursorVisible());
  EXPECT_FALSE(s.altScreen());
  EXPECT_EQ(s.rowText(3), "") << "the main screen comes back";
}

// -------------------------------------------------------------- Shift-JIS --

TEST(ShiftJis, ConvertsCodePage932BothWays) {
  // The hiragana bytes are written as two literals because an "A" straight after \xA0 would be
  // read as a further hex digit.
  struct Case {
    const char* why;
    std::string utf8;
    std::string sjis;
  } cases[] = {
      {"tilde stays ASCII in CP932", "~", "\x7E"},
      {"backslash stays ASCII in CP932", "\\", "\x5C"},
      {"wave dash is the fullwidth tilde", "～", "\x81\x60"},
      {"parallel is U+2225", "∥", "\x81\x61"},
      {"minus is the fullwidth hyphen-minus", "－", "\x81\x7C"},
      {"NEC circled digit", "①", "\x87\x40"},
      {"the ambiguous-width star", "☆", "\x81\x99"},
      {"hiragana", "あA",
       "\x82\xA0"
       "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(toShiftJis(c.utf8), c.sjis);
    EXPECT_EQ(fromShiftJis(c.sjis), c.utf8);
  }
}

TEST(ShiftJis, ThrowsOnWhatDoesNotRoundTrip) {
  struct Case {
    const char* why;
    bool to;  // toShiftJis, else fromShiftJis
    std::string in;
    const char* offset;
  } cases[] = {
      {"U+301C looks like the wave dash but reads back as U+FF5E", true, "a〜", "offset 1"},
      {"the yen sign becomes 5C, which reads back as a backslash", true, "¥", "offset 0"},
      {"no emoji in CP932", true, "ab😀", "offset 2"},
      {"a lone 0x80", false, "ab\x80", "offset 2"},
      {"a lone 0xA0", false, "\xA0", "offset 0"},
      {"a lone 0xFD", false, "\xFD", "offset 0"},
      {"a lead byte at the end", false, "a\x82", "offset 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    try {
      // The results are dropped, as only the exception matters here.
      c.to ? toShiftJis(c.in) : fromShiftJis(c.in);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      // For the emoji, the inner conversion of that one character reports offset 0. The message
      // must also hold offset 2, its place in the whole string.
      EXPECT_NE(std::string(e.what()).find(c.offset), std::string::npos) << e.what();
    }
  }
}

// --------------------------------------------------------------- runChild --

RunOptions shell(const std::string& script) {
  RunOptions o;
  o.program = "/bin/sh";
  o.args = {"-c", script};
  return o;
}

TEST(RunProgram, LargeInputAndOutputDoNotDeadlock) {
  // Far beyond the pipe buffers in both directions at once.
  std::string input;
  // Goes on until the input reaches 4 MiB. The numbered lines make a lost or reordered piece show
  // up in the comparison.
  for (int i = 0; input.size() < (4u << 20); ++i) input += "line " + std::to_string(i) + "\n";
  // cat ends only at end of file, so this also needs runChild to close the child's input after the
  // last byte.
  const RunResult r = runChild(input, shell("cat; echo err >&2; exit 3"));
  EXPECT_TRUE(r.status.exitedWith(3)) << r.status.describe();
  // EXPECT_EQ would print both strings of several megabytes when they differ.
  EXPECT_TRUE(r.out == input) << "stdout differs, " << r.out.size() << " bytes";
  EXPECT_EQ(r.err, "err\n");
}

TEST(RunProgram, EnvironmentIsOnlyWhatTheOptionsGive) {
  RunOptions o;
  o.program = "/usr/bin/env";
  // The expected lines are in name order, the order in which the std::map behind Environment keeps
  // its entries.
  EXPECT_EQ(runChild("", o).out, "LANG=C.UTF-8\nLC_ALL=C.UTF-8\nPATH=/usr/bin:/bin\n");
  o.env["LANG"] = "ja_JP.SJIS";
  o.env.erase("LC_ALL");
  EXPECT_EQ(runChild("", o).out, "LANG=ja_JP.SJIS\nPATH=/usr/bin:/bin\n");
}

TEST(RunProgram, ReportsHowTheChildEnded) {
  struct Case {
    const char* why;
    RunOptions options;
    std::string expected_out;
    ExitStatus expected;
  };
  // The closing cat copies standard input, so "keys" in the output shows that the bytes arrived,
  // whichever kind of input was used.
  RunOptions file_stdin = shell("if test -f /dev/stdin; then echo file; fi; cat");
  file_stdin.stdinKind = RunOptions::Stdin::File;
  // The shell sends SIGINT to itself. It reaches the echo only if the signal was already ignored
  // at exec, a setting that exec keeps.
  RunOptions nohup = shell("kill -INT $$; echo alive");
  nohup.ignoredSignals = {SIGINT};
  // read returns at the end of "keys", and the sleep then outlasts the 300 ms timeout. The sleep
  // can be a process of its own that holds the output pipes open, so the whole group has to be
  // killed for runChild to return.
  RunOptions hangs = shell("read x; sleep 60");
  hangs.timeout = std::chrono::milliseconds(300);
  Case cases[] = {
      {"stdin is a pipe by default",
       shell("if test -p /dev/stdin; then echo pipe; fi; cat"),
       "pipe\nkeys",
       {true, 0, 0, false}},
      {"stdin as a regular file", file_stdin, "file\nkeys", {true, 0, 0, false}},
      {"a signal that ends it", shell("kill -TERM $$"), "", {false, -1, SIGTERM, false}},
      {"the harness ignores SIGPIPE itself, the child must not inherit that",
       shell("kill -PIPE $$"),
       "",
       {false, -1, SIGPIPE, false}},
      {"an ignored signal stays ignored", nohup, "alive\n", {true, 0, 0, false}},
      {"a hang is killed", hangs, "", {false, -1, SIGKILL, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const RunResult r = runChild("keys", c.options);
    EXPECT_EQ(r.out, c.expected_out) << r.describe();
    EXPECT_EQ(r.status.exited, c.expected.exited) << r.describe();
    // A child ended by a signal keeps the default code -1, and one that exited keeps signal 0, so
    // both fields are compared in every case.
    EXPECT_EQ(r.status.code, c.expected.code) << r.describe();
    EXPECT_EQ(r.status.signal, c.expected.signal) << r.describe();
    EXPECT_EQ(r.status.timedOut, c.expected.timedOut) << r.describe();
  }
}

TEST(RunProgram, ThrowsWhenTheProgramCannotStart) {
  RunOptions o;
  o.program = "/nonexistent/retinadiag";
  try {
    // The failure happens in the forked child, at execve, yet it must surface here as an exception
    // and not as exit code 127.
    runChild("", o);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/retinadiag"), std::string::npos);
  }
}

// ------------------------------------------------------------- PtySession --

PtyOptions ptyShell(const std::string& script) {
  PtyOptions o;
  o.argv = {"/bin/sh", "-c", script};
  return o;
}

// The settings comparison must see both a restored and an unrestored exit.
TEST(PtySession, SttySettingsShowWhetherTheTerminalWasRestored) {
  struct Case {
    const char* why;
    const char* ending;
    bool restored;
  } cases[] = {
      {"restores what it saved", "stty \"$saved\"", true},
      {"leaves raw mode on", ":", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // head waits for a single byte, which raw mode delivers without a line end. Raw mode also
    // stops turning LF into CR LF, so after "25 80" the word "ready" starts in column 6 of row 2;
    // waitForText accepts it anywhere in a row.
    PtySession s(ptyShell(std::string("saved=$(stty -g); stty raw -echo; stty size; echo ready; "
                                      "head -c 1 >/dev/null; ") +
                          c.ending));
    ASSERT_TRUE(s.waitForText("ready")) << s.describe();
    // The shell sees the default size of PtyOptions, which the pty had before the child started.
    EXPECT_EQ(s.screen().rowText(1), "25 80");
    // The shell is held in head until the key below is sent, so the raw settings are surely in
    // force while they are read.
    const std::string raw = s.sttySettings();
    EXPECT_NE(raw, s.initialSttySettings());
    s.send("k");
    EXPECT_TRUE(s.wait().exitedWith(0)) << s.describe();
    // Compares the outcome with c.restored, so the second case fails if the settings look
    // unchanged although raw mode was left on.
    EXPECT_EQ(s.sttySettings() == s.initialSttySettings(), c.restored)
        << "before:\n"
        << s.initialSttySettings() << "\nafter:\n"
        << s.sttyDescription();
  }
}

TEST(PtySession, EndsByKeyOrSignal) {
  struct Case {
    const char* why;
    std::string key;  // sent if not empty, else the signal is sent
    int sig;
    PtySession::Target target;
    ExitStatus expected;
  } cases[] = {
      {"Ctrl-C with ISIG on", "\x03", 0, PtySession::Target::Child, {false, -1, SIGINT, false}},
      {"Ctrl-D at the start of a line", "\x04", 0, PtySession::Target::Child, {true, 0, 0, false}},
      {"SIGTERM to the child", "", SIGTERM, PtySession::Target::Child, {false, -1, SIGTERM, false}},
      {"SIGHUP to the foreground group",
       "",
       SIGHUP,
       PtySession::Target::ForegroundGroup,
       {false, -1, SIGHUP, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    PtyOptions o;
    o.argv = {"/bin/cat"};
    PtySession s(o);
    // The terminal turns the CR of the Enter key into LF, which completes the line and hands it to
    // cat.
    s.send("héllo\r");
    // The line discipline echoes it and cat writes it back.
    ASSERT_TRUE(s.waitFor([&] { return s.screen().rowText(2) == "héllo"; })) << s.describe();
    EXPECT_EQ(s.screen().rowText(1), "héllo");
    // cat has answered by now, so it is running and the input line is empty. That matters for
    // Ctrl-D, which means end of file only on an empty line; after typed text it would just hand
    // that text over.
    if (c.key.empty()) {
      s.sendSignal(c.sig, c.target);
    } else {
      s.send(c.key);
    }
    const ExitStatus st = s.wait();
    EXPECT_EQ(st.exited, c.expected.exited) << st.describe();
    EXPECT_EQ(st.code, c.expected.code) << st.describe();
    EXPECT_EQ(st.signal, c.expected.signal) << st.describe();
    EXPECT_FALSE(st.timedOut);
  }
}

// As a session leader the child's group is orphaned and SIGTSTP would be
// discarded; under the job-control shell it really stops and resumes.
TEST(PtySession, JobControlShellStopsAndResumes) {
  PtyOptions o;
  o.argv = jobControlShell({"/bin/cat"});
  PtySession s(o);
  s.send("one\r");
  ASSERT_TRUE(s.waitFor([&] { return s.screen().rowText(2) == "one"; })) << s.describe();
  // With job control on, the foreground group is cat's own, so bash is not stopped and can report
  // the job.
  s.sendSignal(SIGTSTP, PtySession::Target::ForegroundGroup);
  ASSERT_TRUE(s.waitForText("Stopped")) << s.describe();
  s.send("\r");  // the shell's read, then fg
  // Sent without waiting for fg. The terminal gives out one line per read, so the shell's read
  // takes the empty line and this one stays queued for cat.
  s.send("two\r");
  // The text comes twice, as the terminal's echo and as cat's copy, each with its LF sent out as
  // CR LF.
  ASSERT_TRUE(s.waitForOutput("two\r\ntwo\r\n")) << s.describe();
  s.send("\x04");
  // The stop gave the script a status of 128 + 20 = 148, which took it into its loop. After fg the
  // status is cat's 0, so the loop ends and bash exits with 0.
  EXPECT_TRUE(s.wait().exitedWith(0)) << s.describe();
}

}  // namespace
}  // namespace rdtest
