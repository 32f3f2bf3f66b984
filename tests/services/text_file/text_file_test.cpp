// The companion text file retinadiag-texts.toml: how it is read, what it may
// hold, where the program finds it, and the program refusing to start, with
// a message naming the file, the line and the fault, when it is faulty.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "services/text_file/text_file.hpp"
#include "support/design_texts.hpp"
#include "support/program_run.hpp"
#include "support/pty_session.hpp"
#include "support/shift_jis.hpp"
#include "support/shipped_texts.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace retinadiag;
using rdtest::shippedFile;

// Taken from the design texts, not from the texts file, so finding it on the screen shows that the
// program got past loading its texts and drew. It is set during static initialisation, before the
// tests run.
const std::string kTitle = rdtest::designLine("TitleBoxText", 2);

// Binary mode keeps the bytes as given: the cases depend on exact CR LF ends, byte order marks and
// broken UTF-8. The unnamed stream is closed at the end of the statement, so the file is complete
// when the caller goes on to load it.
void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The newline is dropped and a final one adds no empty line: "a\nb\n" gives two lines. The count
// is therefore the number of the last line, which appendedLine() relies on.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The last line gets `end` too, so joining the lines of a text that ends in a newline gives that
// text back. With "\r\n" it makes the CR LF form of the same file.
std::string joined(const std::vector<std::string>& lines, const char* end = "\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// The number of the data file's line that gives `name`.
int lineOf(const std::string& name) {
  std::vector<std::string> lines = linesOf(shippedFile());
  // The name must stand at the start of the line with " = " right after it, so a longer name with
  // the same beginning, or a comment that mentions the name, is not taken for it. Lines count from
  // 1, as in the program's messages.
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(name + " = ", 0) == 0) return static_cast<int>(i + 1);
  ADD_FAILURE() << name << " not in the data file";
  return 0;
}

// The data file with the line of `name` replaced (removed when `line` is
// empty).
std::string replaced(const std::string& name, const std::string& line) {
  std::vector<std::string> lines = linesOf(shippedFile());
  // The position comes from the untouched file, which `lines` still matches here. Replacing a line
  // leaves the numbers of the others as they were, so lineOf() also holds for the edited file;
  // removing one moves the later lines up by one.
  auto at = lines.begin() + (lineOf(name) - 1);
  if (line.empty())
    lines.erase(at);
  else
    *at = line;
  return joined(lines);
}

// The shipped file must end in a newline for `line` to stand on a line of its own, the one
// appendedLine() numbers.
std::string appended(const std::string& line) {
  return shippedFile() + line + "\n";
}
int appendedLine() {
  return static_cast<int>(linesOf(shippedFile()).size()) + 1;
}

// The data file made `size` bytes long by a comment at its end.
std::string paddedTo(std::size_t size) {
  std::string text = shippedFile() + "#";
  // One byte is left for the final newline. With a shipped file of 2000 bytes and a size of
  // 1048576, the text with "#" is 2001 bytes, 1046574 x's bring it to 1048575, and the newline
  // makes 1048576. `size` must be at least two more than the shipped file's, or the unsigned
  // subtraction wraps.
  text.append(size - text.size() - 1, 'x');
  return text + "\n";
}

// A bound well over any real texts file (the program's own is about 2 KB).
constexpr std::size_t kMebibyte = 1 << 20;

// Takes a string, not a char, because the glyphs repeated here are several bytes long in UTF-8.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Every name the file must give, and where the program keeps its text.
std::vector<std::pair<std::string, const std::string*>> textsOf(const Wording& w) {
  // The pointers lead into `w`, so the Wording must outlive the list. Callers keep it in a named
  // variable: a temporary could be gone before the first text is looked at.
  std::vector<std::pair<std::string, const std::string*>> all = {
      {"answer.heading1", &w.answerHeading1}, {"answer.heading2", &w.answerHeading2},
      {"review.heading", &w.reviewHeading},   {"review.subheading", &w.reviewSubheading},
      {"review.rule", &w.reviewRule},         {"review.title", &w.reviewTitle},
      {"review.prompt", &w.reviewPrompt},     {"abort.text", &w.abortText},
      {"store.respondent", &w.respondentKey}, {"store.expert", &w.expertKey},
  };
  for (std::size_t i = 0; i < 6; ++i) {
    // Names count from 1 and the arrays from 0: answer.label1 is answerLabels[0], answer.label6 is
    // answerLabels[5].
    all.push_back({"answer.label" + std::to_string(i + 1), &w.answerLabels[i]});
    all.push_back({"review.label" + std::to_string(i + 1), &w.reviewLabels[i]});
  }
  return all;
}

const std::string& field(const Wording& w, const std::string& name) {
  // Static, because the function returns a reference and needs something that outlives the call
  // when the name is unknown. The failure is recorded without ending the test, so the caller still
  // gets a string to compare.
  static const std::string none = "?";
  for (const auto& [given, text] : textsOf(w)) {
    if (given == name) return *text;
  }
  ADD_FAILURE() << "no field " << name;
  return none;
}

using rdtest::TempDir;

// ---------------------------------------------------------- loadWording --

TEST(TextFile, EveryTextIsTheShiftJisOfTheFile) {
  Wording w = loadWording(std::string(RETINADIAG_SOURCE_DIR) + "/data/retinadiag-texts.toml");
  // The list from textsOf() drives the check, so a text added to Wording is compared here only
  // once it is listed there.
  for (const auto& [name, text] : textsOf(w)) {
    SCOPED_TRACE(name);
    EXPECT_EQ(*text, rdtest::toShiftJis(rdtest::shippedText(name)));
  }
}

// Each case is the shipped file with one change, or with its line ends or size altered, so the
// rest of the file stays valid and a refusal can only come from the form named in `why`.
TEST(TextFile, ReadsEveryFormTheFormatHas) {
  // A full-width glyph takes two columns and a half-width one takes one: 39 * 2 + 1 for the added
  // "a" is 79, and 79 * 1 is 79. In UTF-8 these texts are 118 and 237 bytes long, so a limit
  // counted in bytes would refuse both.
  const std::string full = repeat("あ", 39), half = repeat("ｱ", 79);
  struct Case {
    const char* why;
    std::string file;
    std::string name;  // the field to check
    std::string text;  // its expected text, as UTF-8
  } cases[] = {
      {"\\\" and \\\\ are the escapes", replaced("abort.text", R"(abort.text = "a\"b\\c")"),
       "abort.text", "a\"b\\c"},
      {"no spaces around =", replaced("abort.text", R"(abort.text="中断")"), "abort.text", "中断"},
      {"# inside the quotes is text; after them a comment",
       replaced("abort.text", R"(abort.text = "#1" # note)"), "abort.text", "#1"},
      {"an empty text", replaced("abort.text", R"(abort.text = "")"), "abort.text", ""},
      {"CR LF line ends", joined(linesOf(shippedFile()), "\r\n"), "abort.text",
       rdtest::shippedText("abort.text")},
      {"a byte order mark, as some editors write", "\xEF\xBB\xBF" + shippedFile(), "abort.text",
       rdtest::shippedText("abort.text")},
      {"79 full-width columns fit the heading",
       replaced("answer.heading1", "answer.heading1 = \"" + full + "a\""), "answer.heading1",
       full + "a"},
      {"a file of 1 MiB is read", paddedTo(kMebibyte), "abort.text",
       rdtest::shippedText("abort.text")},
      {"a half-width katakana is one column: 79 fit",
       replaced("answer.heading1", "answer.heading1 = \"" + half + "\""), "answer.heading1", half},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir dir;
    writeFile(dir.path() / "texts.toml", c.file);
    // The exception is caught inside the loop, so a refused case reports the loader's message and
    // the cases after it still run.
    try {
      Wording w = loadWording(dir.path() / "texts.toml");
      EXPECT_EQ(field(w, c.name), rdtest::toShiftJis(c.text));
    } catch (const TextFileError& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

// Each case must be refused with a one-line message that begins with the file and, where one line
// is at fault, its number. Only a part of the wording is compared, so messages can be rephrased
// around it.
TEST(TextFile, NamesTheLineAndTheFault) {
  // One column past the 79 a heading takes: 40 * 2 is 80 and 80 * 1 is 80.
  const std::string full = repeat("あ", 40), half = repeat("ｱ", 80);
  struct Case {
    const char* why;
    // Raw literals keep a backslash as typed, so "a\nb" there is an escape inside the file and not
    // a line break. In the C1 case the "z" ends the hex escape; a "b" in its place would be read
    // as another hex digit.
    std::string file;
    int line;           // 0: the fault is in no one line
    std::string fault;  // a part of the message
  } cases[] = {
      {"an unknown name", appended(R"(answer.label7 = "x")"), appendedLine(), "answer.label7"},
      {"a name given twice", appended(R"(abort.text = "x")"), appendedLine(), "twice"},
      {"... with the line of its first place", appended(R"(abort.text = "x")"), appendedLine(),
       "(first on line " + std::to_string(lineOf("abort.text")) + ")"},
      {"a missing name", replaced("abort.text", ""), 0, "abort.text"},
      {"no =", replaced("abort.text", R"(abort.text "x")"), lineOf("abort.text"), "name = "},
      {"no quotes", replaced("abort.text", "abort.text = x"), lineOf("abort.text"), "quote"},
      {"a literal string is not ours", replaced("abort.text", "abort.text = 'x'"),
       lineOf("abort.text"), "quote"},
      {"no closing quote", replaced("abort.text", R"(abort.text = "x)"), lineOf("abort.text"),
       "closing quote"},
      {"an escape that is not ours", replaced("abort.text", R"(abort.text = "a\nb")"),
       lineOf("abort.text"), "escape"},
      {"text after the closing quote", replaced("abort.text", R"(abort.text = "a" b)"),
       lineOf("abort.text"), "after the closing quote"},
      {"an emoji has no Shift-JIS form", replaced("abort.text", "abort.text = \"中断😀\""),
       lineOf("abort.text"), "U+1F600"},
      {"the yen sign would show as a backslash", replaced("abort.text", "abort.text = \"¥\""),
       lineOf("abort.text"), "U+00A5"},
      {"a tab is a control character", replaced("abort.text", "abort.text = \"a\tb\""),
       lineOf("abort.text"), "control character"},
      {"so is a C1 control", replaced("abort.text", "abort.text = \"a\xC2\x85z\""),
       lineOf("abort.text"), "control character"},
      {"bytes that are not UTF-8", replaced("abort.text", "abort.text = \"\x82\xA0\""),
       lineOf("abort.text"), "UTF-8"},
      {"an overlong form is not UTF-8 (it would hide a slash)",
       replaced("abort.text", "abort.text = \"\xC0\xAF\""), lineOf("abort.text"), "UTF-8"},
      {"nor is a surrogate", replaced("abort.text", "abort.text = \"\xED\xA0\x80\""),
       lineOf("abort.text"), "UTF-8"},
      {"a UTF-16 byte order mark: the first line, a comment, is not UTF-8",
       "\xFF\xFE" + shippedFile(), 1, "save the file as UTF-8"},
      {"a comment in Shift-JIS: the file is not UTF-8", appended("# \x82\xA0"), appendedLine(),
       "save the file as UTF-8"},
      {"80 full-width columns are too wide for the heading",
       replaced("answer.heading1", "answer.heading1 = \"" + full + "\""), lineOf("answer.heading1"),
       "80 columns"},
      {"80 half-width columns too",
       replaced("answer.heading1", "answer.heading1 = \"" + half + "\""), lineOf("answer.heading1"),
       "80 columns"},
      {"a file larger than 1 MiB is refused, naming the bound", paddedTo(kMebibyte + 1), 0,
       "larger than 1048576 bytes"},
      {"heading and subheading share a row",
       replaced("review.subheading", "review.subheading = \"" + repeat("x", 80) + "\""),
       lineOf("review.subheading"), "review.heading"},
      {"the two store keys must differ",
       replaced("store.expert",
                "store.expert = \"" + rdtest::shippedText("store.respondent") + "\""),
       lineOf("store.expert"), "store.respondent"},
      {"a store key must not be empty", replaced("store.respondent", "store.respondent = \"\""),
       lineOf("store.respondent"), "empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir dir;
    const fs::path file = dir.path() / "texts.toml";
    writeFile(file, c.file);
    try {
      loadWording(file);
      // Reached only when nothing was thrown: a faulty file that loads is itself the failure.
      ADD_FAILURE() << "accepted";
    } catch (const TextFileError& e) {
      const std::string message = e.what();
      const std::string where =
          file.string() + (c.line ? ":" + std::to_string(c.line) + ": " : ": ");
      // rfind from position 0 can match only at the start, so this checks a prefix.
      EXPECT_EQ(message.rfind(where, 0), 0u) << message;
      EXPECT_NE(message.find(c.fault), std::string::npos) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
  }
}

// The widest text each place on the screen takes, and one column more.
TEST(TextFile, EachTextAtItsWidestAndOneColumnPast) {
  struct Case {
    const char* why;
    std::vector<std::string> names;
    // Columns, not bytes. A review label of 65 after its five spaces ends at 70 of the 80 columns,
    // which leaves ten for the answer.
    int widest;
    // The two review headings are limited by their sum. Unless the other is emptied, its shipped
    // text would use up part of the 80 columns and the limit of one alone could not be reached.
    const char* partner = nullptr;  // a text that shares the row, left empty
  } cases[] = {
      {"the headings stop short of column 80, where a glyph would wrap the row",
       {"answer.heading1", "answer.heading2"},
       79},
      {"a label from column 10, then a space and an answer of about ten columns",
       {"answer.label1", "answer.label2", "answer.label3", "answer.label4", "answer.label5",
        "answer.label6"},
       59},
      {"heading and subheading fill the first row between them",
       {"review.heading"},
       80,
       "review.subheading"},
      {"heading and subheading fill the first row between them",
       {"review.subheading"},
       80,
       "review.heading"},
      {"a row each", {"review.rule", "review.title", "abort.text"}, 80},
      {"five spaces, the label and the answer after it",
       {"review.label1", "review.label2", "review.label3", "review.label4", "review.label5",
        "review.label6"},
       65},
      {"the prompt from column 10, and the key echoed after it", {"review.prompt"}, 69},
      {"the store keys", {"store.respondent", "store.expert"}, 80},
  };
  for (const Case& c : cases) {
    for (const std::string& name : c.names) {
      // Both sides of the limit are tried: answer.label1 must load with 59 columns and be refused
      // with 60. A limit that is off by one either way fails one of the two.
      for (int columns : {c.widest, c.widest + 1}) {
        SCOPED_TRACE(std::string(c.why) + ": " + name + " of " + std::to_string(columns));
        std::string text = replaced(name, name + " = \"" + std::string(columns, 'x') + "\"");
        if (c.partner) {
          std::vector<std::string> lines = linesOf(text);
          // The number from the shipped file is still right in the edited text, because replaced()
          // put a line in place of another and removed none.
          lines[lineOf(c.partner) - 1] = std::string(c.partner) + " = \"\"";
          text = joined(lines);
        }
        TempDir dir;
        writeFile(dir.path() / "texts.toml", text);
        try {
          Wording w = loadWording(dir.path() / "texts.toml");
          // No exception came, so this must have been the width that fits; the handler below makes
          // the opposite check. Between them a wrong acceptance and a wrong refusal both fail.
          EXPECT_EQ(columns, c.widest) << "one column past the widest was taken";
          EXPECT_EQ(field(w, name), std::string(columns, 'x'));
        } catch (const TextFileError& e) {
          EXPECT_EQ(columns, c.widest + 1) << e.what();
          EXPECT_NE(std::string(e.what()).find(":" + std::to_string(lineOf(name)) + ": "),
                    std::string::npos)
              << e.what();
          EXPECT_NE(std::string(e.what()).find(std::to_string(columns) + " columns"),
                    std::string::npos)
              << e.what();
        }
      }
    }
  }
}

// ----------------------------------------------------- through the program --

// The program copied to <dir>/bin, so that <dir>/share/retinadiag is the
// installed place to look in.
fs::path copyProgram(const TempDir& dir, const std::string& folder = "bin") {
  // Only the program is copied, without its texts file, so what it finds beside it or in share is
  // what the test puts there. The parent folders are made as needed.
  fs::create_directories(dir.path() / folder);
  fs::path program = dir.path() / folder / "retinadiag";
  fs::copy_file(RETINADIAG_BINARY, program);
  return program;
}

// The default key is Ctrl-C, so a program that does start ends by itself through the abort text
// and not by waiting for answers. A program that refuses its file exits before the key matters.
rdtest::RunResult runCopy(const fs::path& program, const std::string& keys = "\x03") {
  rdtest::RunOptions o;
  o.program = program.string();
  return rdtest::runChild(keys, o);
}

// What a message shows of a path: control characters as \xHH, written out
// here so that the test does not use the code's own rule.
std::string shown(std::string path) {
  for (auto [raw, escaped] : {std::pair{"\x1b", "\\x1B"}, {"\x07", "\\x07"}}) {
    // The search starts again from the beginning after each replacement. It ends because the
    // escaped form is plain text and does not contain the raw byte.
    for (std::size_t at; (at = path.find(raw)) != std::string::npos;) path.replace(at, 1, escaped);
  }
  return path;
}

// The same faults as seen by a user: exit status 1, nothing on standard output, and one line on
// standard error that is fit to show on a terminal.
TEST(TextFile, ProgramRefusesAFaultyFile) {
  const std::string full = repeat("あ", 40);
  // What stands where the program looks for the file.
  enum class Place { File, Directory, Fifo, LinkToZero };
  struct Case {
    const char* why;
    std::string file;  // its text, for Place::File
    // For File with an empty `file` nothing is created, which is how the rows without a texts file
    // are made.
    Place place;
    int line;                    // 0: no line is named
    std::string fault;           // a part of the message
    std::string folder = "bin";  // of the program
  } cases[] = {
      {"no file beside the program nor installed", "", Place::File, 0, "share/retinadiag"},
      {"a directory in the file's place", "", Place::Directory, 0, "directory"},
      {"a FIFO is refused at once, without waiting for a writer", "", Place::Fifo, 0,
       "not a regular file"},
      {"a link to /dev/zero is refused before reading", "", Place::LinkToZero, 0,
       "not a regular file"},
      {"a folder named with escape sequences is shown escaped", "", Place::File, 0, "no such file",
       "bin\x1b]0;title\x07\x1b[2J"},
      {"an unknown name, its control bytes not sent on", appended("review.label9\x1b[2J = \"x\""),
       Place::File, appendedLine(), "review.label9\\x1B[2J"},
      {"a missing name", replaced("review.prompt", ""), Place::File, 0, "review.prompt"},
      {"a line not of the form name = \"text\"", replaced("abort.text", "abort.text: \"x\""),
       Place::File, lineOf("abort.text"), "name = "},
      {"a text with no Shift-JIS form", replaced("abort.text", "abort.text = \"😀\""), Place::File,
       lineOf("abort.text"), "Shift-JIS"},
      {"a control character", replaced("abort.text", "abort.text = \"a\x1b[2Jb\""), Place::File,
       lineOf("abort.text"), "control character"},
      {"a text too wide for its place",
       replaced("answer.heading2", "answer.heading2 = \"" + full + "\""), Place::File,
       lineOf("answer.heading2"), "columns"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir dir;
    fs::path program = copyProgram(dir, c.folder);
    // No share folder is made in this test, so the program has nothing to fall back on. Messages
    // name this path, the first place it looks.
    fs::path file = program.parent_path() / kTextFileName;
    if (c.place == Place::Directory) fs::create_directory(file);
    if (c.place == Place::Fifo) {
      // Opening a FIFO to read normally blocks until a writer comes, and none ever does here: a
      // program that opened it without care would hang.
      ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    }
    // The kind of file must be judged through the link. /dev/zero has no end, so a reader that
    // waited for one would never finish.
    if (c.place == Place::LinkToZero) fs::create_symlink("/dev/zero", file);
    if (!c.file.empty()) writeFile(file, c.file);
    rdtest::RunResult r = runCopy(program);
    EXPECT_TRUE(r.status.exitedWith(1)) << r.describe();
    EXPECT_EQ(r.out, "") << "drew before the file was read";
    std::string where =
        "retinadiag: " + shown(file.string()) + (c.line ? ":" + std::to_string(c.line) : "");
    EXPECT_EQ(r.err.rfind(where, 0), 0u) << rdtest::printable(r.err);
    EXPECT_NE(r.err.find(c.fault), std::string::npos) << rdtest::printable(r.err);
    // The first newline must be the last byte. Empty error output is caught by the prefix check
    // above.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << rdtest::printable(r.err);
    // An escape sequence sent raw could clear the user's screen or set the window's title. The
    // folder and name cases put such bytes in the path and in the file.
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << rdtest::printable(r.err);
    EXPECT_EQ(r.err.find('\x07'), std::string::npos) << rdtest::printable(r.err);
  }
}

// A file that cannot be read for want of permission. Root may read any
// file, so as root the program runs as nobody, in a child that drops to it.
TEST(TextFile, ProgramRefusesAnUnreadableFile) {
  TempDir dir;
  fs::path program = copyProgram(dir);
  fs::path file = program.parent_path() / kTextFileName;
  writeFile(file, shippedFile());
  // Done after writing, since an ordinary user could not open the file for writing once its
  // permissions are gone.
  fs::permissions(file, fs::perms::none);
  rdtest::RunOptions o;
  o.program = program.string();
  if (geteuid() == 0) {
    // Nobody may reach and run the program, but not read the file.
    for (const fs::path& folder : {dir.path(), program.parent_path()})
      fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    // setpriv changes to the other user and then runs the program given as its last argument. The
    // folders have been opened to others, so the only thing that user is denied is the texts file,
    // which keeps no permissions at all.
    o.program = "/usr/bin/setpriv";
    o.args = {"--reuid=nobody", "--regid=nogroup", "--clear-groups", program.string()};
  }
  rdtest::RunResult r = rdtest::runChild("\x03", o);
  EXPECT_TRUE(r.status.exitedWith(1)) << r.describe();
  EXPECT_EQ(r.err.rfind("retinadiag: " + file.string(), 0), 0u) << r.err;
  EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
}

// Under a terminal a faulty file is reported before the terminal is touched.
TEST(TextFile, FaultyFileLeavesTheTerminalAlone) {
  TempDir dir;
  fs::path program = copyProgram(dir);
  writeFile(program.parent_path() / kTextFileName, replaced("abort.text", ""));
  rdtest::PtyOptions o;
  // Run directly and not through a shell, so the output is the program's own.
  o.argv = {program.string()};
  rdtest::PtySession s(o);
  EXPECT_TRUE(s.wait().exitedWith(1)) << s.describe();
  // No escape byte means that no screen was drawn and no attribute was reset on the way out.
  EXPECT_EQ(s.output().find('\x1b'), std::string::npos) << rdtest::printable(s.output());
  EXPECT_TRUE(s.screen().find("abort.text")) << s.describe();
  EXPECT_EQ(s.sttySettings(), s.initialSttySettings());
}

// Beside the program first, then <prefix>/share/retinadiag; the reworded
// abort text shows which file was read.
TEST(TextFile, ProgramLooksBesideItThenInShare) {
  // Neither text contains the other, so finding one on the screen cannot be mistaken for the
  // other.
  const std::string beside = "中断（横）", shared = "中断（共有）";
  struct Case {
    const char* why;
    bool hasBeside, hasShared;
    std::string shown;
  } cases[] = {
      {"beside the program", true, false, beside},
      {"installed in share/retinadiag", false, true, shared},
      {"beside wins over share", true, true, beside},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir dir;
    fs::path program = copyProgram(dir);
    if (c.hasBeside)
      writeFile(program.parent_path() / kTextFileName,
                replaced("abort.text", "abort.text = \"" + beside + "\""));
    if (c.hasShared) {
      fs::create_directories(dir.path() / "share" / "retinadiag");
      writeFile(dir.path() / "share" / "retinadiag" / kTextFileName,
                replaced("abort.text", "abort.text = \"" + shared + "\""));
    }
    // The default Ctrl-C makes the program show abort.text, the one text in which the two files
    // differ.
    rdtest::RunResult r = runCopy(program);
    EXPECT_TRUE(r.status.exitedWith(0)) << r.describe();
    // The output is played into a terminal screen, so the search sees the text as displayed and
    // not split up by escape sequences.
    rdtest::VtermScreen screen;
    screen.feed(r.out);
    EXPECT_TRUE(screen.find(c.shown)) << screen.dump();
  }
}

// `cmake --install` to a prefix of our own: the program runs from there and
// the man page is where man looks.
TEST(TextFile, InstalledProgramStarts) {
  TempDir prefix;
  rdtest::RunOptions install;
  install.program = "/bin/sh";
  // The shell needs PATH to find cmake. getenv gives null when the variable is unset, and a
  // std::string must not be made from null, hence the fallback.
  install.env["PATH"] = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  install.timeout = std::chrono::milliseconds(60000);
  // The arguments after the script become $0, the build folder, and $1, the prefix. Passed this
  // way and quoted in the script, paths with spaces need no escaping.
  install.args = {"-c", "cmake --install \"$0\" --prefix \"$1\"",
                  fs::path(RETINADIAG_BINARY).parent_path().string(), prefix.path().string()};
  rdtest::RunResult installed = rdtest::runChild("", install);
  // Without an installed program the checks below would say nothing, so a failure ends the test
  // here.
  ASSERT_TRUE(installed.status.exitedWith(0)) << installed.describe();
  EXPECT_TRUE(fs::is_regular_file(prefix.path() / "share/man/man1/retinadiag.1"));
  // With no texts file beside the installed program, the runs below can succeed only if it finds
  // the one in share.
  EXPECT_FALSE(fs::exists(prefix.path() / "bin" / kTextFileName));
  // Ctrl-C and an input that ends at once both lead to the abort text and exit status 0.
  for (const char* keys : {"\x03", ""}) {
    SCOPED_TRACE(*keys ? "Ctrl-C" : "end of input");
    rdtest::RunResult r = runCopy(prefix.path() / "bin/retinadiag", keys);
    EXPECT_TRUE(r.status.exitedWith(0)) << r.describe();
    rdtest::VtermScreen screen;
    screen.feed(r.out);
    EXPECT_TRUE(screen.find(kTitle)) << screen.dump();
    EXPECT_TRUE(screen.find(rdtest::shippedText("abort.text"))) << screen.dump();
  }
}

}  // namespace
