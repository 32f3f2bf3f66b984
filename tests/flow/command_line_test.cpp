// The program as started from a shell: its arguments, the texts file named
// on it, and the terminal it is started on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/design_texts.hpp"
#include "support/program_run.hpp"
#include "support/pty_session.hpp"
#include "support/shipped_texts.hpp"
#include "support/temp_dir.hpp"

namespace {

using rdtest::PtyOptions;
using rdtest::PtySession;
using rdtest::RunOptions;

const std::string kTitle = rdtest::designLine("TitleBoxText", 2);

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
      {"-h is --help", {"-h"}, 0, "--texts FILE", ""},
      {"a short option we do not have", {"-x"}, 2, "", "'-x'"},
      {"a near miss of --help", {"--helps"}, 2, "", "--helps"},
      {"an empty argument", {""}, 2, "", "Usage: retinadiag"},
      {"an operand", {"pemo"}, 2, "", "pemo"},
      {"an argument's control characters are shown, not sent to the terminal",
       {"pe\x1b[2Jmo\x07"},
       2,
       "",
       "'pe\\x1B[2Jmo\\x07'"},
      {"so are a C1 control and bytes that are no UTF-8; other characters stay",
       {"\xc2\x9b\xff\xe3\x81é"},
       2,
       "",
       "'\\xC2\\x9B\\xFF\\xE3\\x81é'"},
      {"the wrong argument is the one named", {"--help", "extra"}, 2, "", "'extra'"},
      {"the wrong argument is the one named", {"--version", "--help"}, 2, "", "'--help'"},
      {"-h stands alone too", {"-h", "--version"}, 2, "", "'--version'"},
      {"--texts without its file", {"--texts"}, 2, "", "'--texts' needs a file name"},
      {"--texts with an empty file name", {"--texts="}, 2, "", "'--texts' needs a file name"},
      {"--texts given twice", {"--texts", "a", "--texts", "b"}, 2, "", "argument '--texts'"},
      {"--help is no file name for --texts", {"--texts", "a", "--help"}, 2, "", "'--help'"},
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
      EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << rdtest::printable(r.err);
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

// Too small a terminal: one line saying what was found, what is needed and
// what to do, status 1, nothing drawn and the settings untouched. The size is
// asked of the terminal only, never by a cursor query.
TEST(CommandLine, TerminalTooSmall) {
  struct Case {
    const char* why;
    int rows, cols;
    bool starts;
    std::string found;  // in the message: the size found
  } cases[] = {
      {"one row short of 80x24", 23, 80, false, "23"},
      {"one column short of 80x24", 24, 79, false, "79"},
      {"a tiny terminal", 3, 10, false, "10"},
      {"exactly 80x24, the usual default, is enough", 24, 80, true, ""},
      {"80x25, the designed console", 25, 80, true, ""},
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
      for (const std::string& part :
           {std::string("80"), std::string("24"), c.found, std::string("make the window larger")})
        EXPECT_NE(message.find(part), std::string::npos) << part << " in " << message;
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

// Every cell of the first rows of two screens as a user sees it: glyph,
// background and reverse video, and the colour and blink of a glyph (a blank
// shows neither).
void expectSameRows(const rdtest::VtermScreen& shown, const rdtest::VtermScreen& designed,
                    int rows) {
  for (int row = 1; row <= rows; ++row) {
    for (int col = 1; col <= 80; ++col) {
      rdtest::CellInfo a = shown.cell(row, col), b = designed.cell(row, col);
      SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(col));
      EXPECT_EQ(a.text, b.text);
      EXPECT_EQ(a.bg, b.bg);
      EXPECT_EQ(a.reverse, b.reverse);
      if (a.text != " ") {
        EXPECT_EQ(a.fg, b.fg);
        EXPECT_EQ(a.blink, b.blink);
      }
      if (a.text != b.text) return;  // one mismatch says enough
    }
  }
}

// A whole pass on an 80x24 terminal shows at every wait what rows 1 to 24
// of the designed 80x25 console show, and nothing reaches row 25 there:
// nothing scrolls away.
TEST(CommandLine, WholePassAt80x24) {
  struct Step {
    const char* why;
    std::string keys;
    std::string shown;  // last drawn before the wait
  } steps[] = {
      {"title", "", rdtest::designText("TitlePromptText")},
      {"questions", "n", rdtest::designLine("QuestionBoxText", 12)},
      {"answer input, first degree", "n", rdtest::shippedText("answer.label1")},
      // The last key line after its star, which this terminal draws one column wide.
      {"answers, name and the three key lines", "0.8.\r0.6.\r0.4.\r1.0.\r0.9.\r0.5.\rpemo.\r",
       rdtest::designText("AnalysisKeyText").substr(3)},
      {"review", "n", "0.5"},
      {"agreement table and case choice", "n", rdtest::designText("CaseChoiceTextF")},
      {"advice and closing line", "b", rdtest::designText("ClosingMenuText")},
  };
  PtyOptions o;
  o.rows = 24;
  PtySession s(o);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.why);
    s.send(step.keys);
    ASSERT_TRUE(s.waitForText(step.shown)) << s.describe();
    s.readFor(std::chrono::milliseconds(100));  // the rest of the screen
    rdtest::VtermScreen designed(25, 80);
    designed.feed(s.output());
    expectSameRows(s.screen(), designed, 24);
    EXPECT_EQ(designed.rowText(25), "") << designed.dump();
    EXPECT_EQ(s.screen().cursor(), designed.cursor());
  }

  // A reader message at the closing line scrolls an 80x24 terminal a row
  // sooner than the designed console; Ctrl-L then draws what it shows.
  s.send("(.\r");
  ASSERT_TRUE(s.waitForText("<<.>>")) << s.describe();
  s.readFor(std::chrono::milliseconds(100));
  const std::string shown = s.screen().dump();
  const std::size_t from = s.output().size();
  s.send("\x0c");
  EXPECT_TRUE(s.waitFor([&] {
    return s.output().find("\x1b[2J", from) != std::string::npos && s.screen().dump() == shown;
  })) << "before Ctrl-L:\n"
      << shown << "after:\n"
      << s.screen().dump();
  s.send("m.\r");
  EXPECT_TRUE(s.wait().exitedWith(0)) << s.describe();
}

// Every cell's glyph and attributes, row by row, then the cursor. Of the
// right half of a two-column glyph only its being one counts: libvterm keeps
// in it the attributes of what stood there before.
std::vector<std::string> cellsOf(const rdtest::VtermScreen& screen) {
  std::vector<std::string> cells;
  for (int row = 1; row <= screen.rows(); ++row)
    for (int col = 1; col <= screen.cols(); ++col) {
      rdtest::CellInfo c = screen.cell(row, col);
      std::ostringstream cell;
      cell << "row " << row << ", col " << col << ": \"" << c.text << '"';
      if (c.width != 0)
        cell << " bold " << c.bold << " blink " << c.blink << " reverse " << c.reverse << " fg "
             << c.fg << " bg " << c.bg;
      cells.push_back(cell.str());
    }
  std::ostringstream cursor;
  cursor << "cursor " << screen.cursor();
  cells.push_back(cursor.str());
  return cells;
}

// Ctrl-L draws what the terminal shows, cell for cell, when reader messages
// at the closing line run below row 25: on a terminal taller than 25 rows
// from the start, after a window grown while running, and after it shrank
// back (the rows above the cursor that no longer fit are gone, as in
// scrolling).
TEST(CommandLine, CtrlLDrawsWhatATerminalOfAnyHeightShows) {
  struct Step {
    const char* why;
    int rows;  // 0: the size stays
    int errors;
  };
  struct Case {
    const char* why;
    int startRows;
    std::vector<Step> steps;
  } cases[] = {
      {"30 rows from the start", 30, {{"messages to row 30 and on", 0, 5}}},
      {"24 rows grown to 30, then shrunk back",
       24,
       {{"grown", 30, 0},
        {"messages below row 25", 0, 3},
        {"shrunk back", 24, 0},
        {"messages at 24 rows", 0, 2}}},
  };
  const std::string closing = rdtest::designText("ClosingMenuText");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    PtyOptions o;
    o.rows = c.startRows;
    PtySession s(o);
    s.send("nn0.8.\r0.6.\r0.4.\r1.0.\r0.9.\r0.5.\rpemo.\rnnb");
    ASSERT_TRUE(s.waitForText(closing)) << s.describe();
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.why);
      if (step.rows != 0) {
        // The screen first, so that it takes the program's redraw at its new size.
        std::size_t from = s.output().size();
        s.screen().resize(step.rows, 80);
        s.resize(step.rows, 80);
        ASSERT_TRUE(s.waitForOutput("\x1b[2J", from)) << s.describe();
      }
      for (int i = 0; i < step.errors; ++i) {
        std::size_t from = s.output().size();
        s.send("0.5 0.6.\r");
        ASSERT_TRUE(s.waitForOutput("0.6.", from)) << s.describe();
      }
      s.readFor(std::chrono::milliseconds(150));
      const std::vector<std::string> cells = cellsOf(s.screen());
      const std::string shown = s.screen().dump();
      const std::size_t from = s.output().size();
      s.send("\x0c");
      ASSERT_TRUE(s.waitForOutput("\x1b[2J", from)) << s.describe();
      s.readFor(std::chrono::milliseconds(100));
      const std::vector<std::string> redrawn = cellsOf(s.screen());
      auto differ = std::mismatch(cells.begin(), cells.end(), redrawn.begin(), redrawn.end());
      EXPECT_TRUE(differ.first == cells.end())
          << "before Ctrl-L " << *differ.first << ", after " << *differ.second << "\n"
          << shown << "after:\n"
          << s.screen().dump();
    }
    s.send("m.\r");
    EXPECT_TRUE(s.wait().exitedWith(0)) << s.describe();
  }
}

// TERM=dumb cannot place the cursor: refused on a terminal before anything is
// drawn; a pipe takes the screens as ever.
TEST(CommandLine, DumbTerminal) {
  PtyOptions o;
  o.env["TERM"] = "dumb";
  PtySession s(o);
  EXPECT_TRUE(s.wait().exitedWith(1)) << s.describe();
  EXPECT_EQ(s.output().find('\x1b'), std::string::npos) << rdtest::printable(s.output());
  EXPECT_NE(s.output().find("TERM=dumb"), std::string::npos) << s.output();
  EXPECT_EQ(s.sttySettings(), s.initialSttySettings()) << s.sttyDescription();

  RunOptions piped;
  piped.env["TERM"] = "dumb";
  rdtest::RunResult r = rdtest::runChild("\x03", piped);
  EXPECT_TRUE(r.status.exitedWith(0)) << r.describe();
  EXPECT_EQ(r.out.rfind("\x1b[2J", 0), 0u) << r.describe();
}

// --texts FILE: that file is read instead of the one beside the program,
// through the same loader, so its faults are told as the usual file's are.
TEST(CommandLine, TextsFileNamed) {
  const std::string& texts = rdtest::shippedFile();
  const std::string heading = "answer.heading1 = \"";
  const std::size_t at = texts.find(heading) + heading.size();
  const std::string reworded = texts.substr(0, at) + "改めた見出し" + texts.substr(at);
  struct Case {
    const char* why;
    std::string file;  // written to the temporary directory; "" for none
    bool joined;       // --texts=FILE rather than --texts FILE
    int status;
    std::string out;  // in stdout
    std::string err;  // in stderr, after the file's name ("" when stderr must be empty)
  } cases[] = {
      {"a reworded file is what the screen shows", reworded, false, 0, "改めた見出し", ""},
      {"the same given as --texts=FILE", reworded, true, 0, "改めた見出し", ""},
      {"a missing file is named", "", false, 1, "", ": cannot be read"},
      {"a faulty line is named", "abort.text = \"x\"\nno text here\n", false, 1, "", ":2:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    rdtest::TempDir dir;
    const std::filesystem::path file = dir.path() / "my-texts.toml";
    if (!c.file.empty()) std::ofstream(file, std::ios::binary) << c.file;
    RunOptions o;
    o.args = c.joined ? std::vector<std::string>{"--texts=" + file.string()}
                      : std::vector<std::string>{"--texts", file.string()};
    rdtest::RunResult r = rdtest::runChild("nn\x03", o);
    EXPECT_TRUE(r.status.exitedWith(c.status)) << r.describe();
    EXPECT_NE(r.out.find(c.out), std::string::npos) << r.describe();
    if (c.err.empty()) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_EQ(r.err.rfind("retinadiag: " + file.string() + c.err, 0), 0u) << r.describe();
      EXPECT_EQ(r.out, "") << "drew before the file was read";
    }
  }
}

// The SGR parameters of every ESC [ ... m in the output.
std::vector<int> attributeParameters(const std::string& output) {
  std::vector<int> parameters;
  for (std::size_t at = output.find("\x1b["); at != std::string::npos;
       at = output.find("\x1b[", at + 1)) {
    std::size_t end = output.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || output[end] != 'm') continue;
    std::stringstream list(output.substr(at + 2, end - at - 2));
    for (std::string number; std::getline(list, number, ';');)
      parameters.push_back(number.empty() ? 0 : std::stoi(number));
  }
  return parameters;
}

// NO_COLOR set and not empty: no colour is sent, not even when Ctrl-L draws
// the screen again; every glyph and blink is where it is with colours, and
// the agreement table's highlight, magenta with colours, blinks in reverse
// video. Set but empty, it changes nothing.
TEST(CommandLine, NoColour) {
  const std::string keys = "nn0.8.\n0.6.\n0.4.\n1.0.\n0.9.\n0.5.\npemo.\nnnb\x0c";
  RunOptions coloured, colourless, empty;
  colourless.env["NO_COLOR"] = "1";
  empty.env["NO_COLOR"] = "";
  const rdtest::RunResult plain = rdtest::runChild(keys, coloured);
  const rdtest::RunResult without = rdtest::runChild(keys, colourless);
  EXPECT_TRUE(without.status.exitedWith(0)) << without.describe();
  EXPECT_EQ(rdtest::runChild(keys, empty).out, plain.out);

  for (int parameter : attributeParameters(without.out)) {
    EXPECT_FALSE((parameter >= 30 && parameter <= 37) || (parameter >= 40 && parameter <= 47))
        << "colour " << parameter << " sent";
  }
  rdtest::VtermScreen shown, bare;
  shown.feed(plain.out);
  bare.feed(without.out);
  int highlighted = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(col));
      const rdtest::CellInfo a = shown.cell(row, col), b = bare.cell(row, col);
      const bool highlight = a.blink && a.fg == 5;
      highlighted += highlight && a.text != " ";
      EXPECT_EQ(b.text, a.text);
      EXPECT_EQ(b.blink, a.blink);
      EXPECT_EQ(b.reverse, highlight);
      EXPECT_EQ(b.fg, -1);
      EXPECT_EQ(b.bg, -1);
      if (b.text != a.text) return;  // one mismatch says enough
    }
  }
  // 0.7, 0.5, 0.8 and 0.8 of B1, B2, B4 and B5.
  EXPECT_EQ(highlighted, 12) << shown.dump();
}

}  // namespace
