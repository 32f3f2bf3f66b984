// The entry reader on typed byte strings: the term each entry gives, what the
// respondent sees for a badly formed one, and what stays in the keyboard line
// for the next read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "in_process/reader_doubles.hpp"
#include "services/reader/entry_reader.hpp"
#include "services/reader/term.hpp"
#include "support/design_texts.hpp"
#include "support/shift_jis.hpp"
#include "support/vterm_screen.hpp"
#include "support/waiting_screen.hpp"

namespace {

using namespace retinadiag;
using namespace std::string_literals;

// The bytes of a message, ending in CR LF.
std::string message(int number) {
  // The number completes the key, so message(7) asks for ReaderErrorText7. The rows below use 1 to
  // 10.
  return rdtest::designBytes("ReaderErrorText" + std::to_string(number));
}

// The literals here are UTF-8 while the reader is given Shift-JIS, so Japanese letters pass
// through this both in the typed line and in the expected name.
std::string sjis(const char* utf8) {
  return rdtest::toShiftJis(utf8);
}

// A count of zero gives an empty string.
std::string repeat(std::string_view piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

// Cuts a long entry into lines the keyboard would accept.
std::vector<std::string> asLines(const std::string& text) {
  // The cut looks only at the length: 250 bytes become lines of 100, 100 and 50, and an empty text
  // gives no line. A word cut in two would change the entry, which the rows that come through here
  // avoid by using words of one byte.
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size(); at += 100) lines.push_back(text.substr(at, 100));
  return lines;
}

// The builders from here to compound() keep the expected terms in the rows short. They name the
// kind as well as the value: "1." is expected as integer(1), but "1.0." as real(1.0).
Term real(double value) {
  return Term::realTerm(value);
}
Term integer(std::int64_t value) {
  return Term::integerTerm(value);
}
Term name(std::string letters) {
  return Term::name(std::move(letters));
}
Term variable(std::string letters) {
  return Term::variable(std::move(letters));
}
// The quote character is part of the expected term: the same contents x are expected with $, # and
// ` in turn.
Term text(std::string contents, char quote) {
  return Term::quotedText(std::move(contents), quote);
}
// Operators are compounds too: a + b is "+" with two arguments and - a is "-" with one. A list is
// "." with its first element and its tail, so [a] is "." of a and the name [].
Term compound(std::string functor, std::vector<Term> args) {
  return Term::compound(std::move(functor), std::move(args));
}

// One session at the keyboard: the scripted lines go in, the screen's bytes are captured, and the
// keyboard line lasts from one next() to the following one, so that what a read leaves behind is
// there for the next. Once the scripted lines are used up, the reader meets the end of the input.
struct Reading {
  explicit Reading(std::vector<std::string> lines, bool echo = false)
      : editor(std::move(lines), echo ? &screen : nullptr) {}

  Term next() { return readTerm(line, editor, screen); }
  // The read position may lie past the end of the bytes, where substr would throw
  // std::out_of_range. Clamping it makes such a line count as used up.
  std::string rest() const { return line.bytes.substr(std::min(line.next, line.bytes.size())); }

  // Declared before the editor, which is handed its address in the constructor: members are built
  // in this order, so the screen exists by then and is destroyed after the editor.
  rdtest::CapturedScreen screen;
  rdtest::ScriptedEditor editor;
  KeyboardLine line;
};

// The defaults describe the plain case, an entry that takes its one line completely. Rows give the
// last two fields only when something is left over or more lines are asked for.
struct ValueRow {
  const char* reason;
  std::vector<std::string> lines;
  Term expected;
  std::string rest = "";  // left in the keyboard line afterwards
  // A request that finds the input ended counts as well: "0.7" without a full stop needs 2, its
  // own line and the one that is not there, and a session without lines still counts 1.
  std::size_t linesRead = 1;
};

TEST(EntryReader, ReadsEachKindOfWord) {
  // The name a read gives at the end of the input. Ctrl-Z as the first byte and a session without
  // lines both lead to it.
  const std::string end = "end_of_file";
  const ValueRow rows[] = {
      {"a real, then Enter", {"0.7."}, real(0.7)},
      {"digits and the full stop: an integer", {"1."}, integer(1)},
      {"a fraction of zeros still makes a real", {"1.0."}, real(1.0)},
      {"an exponent with its sign", {"5e-1."}, real(0.5)},
      {"an exponent alone makes a real", {"1E2."}, real(100.0)},
      {"a minus before a number makes it negative", {"-0.5."}, real(-0.5)},
      {"also with blanks between", {"-  0.5."}, real(-0.5)},
      {"the largest 32-bit integer", {"2147483647."}, integer(2147483647)},
      {"one more is a real of the same value", {"2147483648."}, real(2147483648.0)},
      {"the smallest 32-bit integer, minus included", {"-2147483648."}, integer(-2147483648LL)},
      {"one less is a real", {"-2147483649."}, real(-2147483649.0)},
      {"a number of 89 bytes is the longest", {std::string("1").append(88, '0') + "."}, real(1e88)},
      {"a real too small for a double vanishes to zero", {"1e-400."}, real(0.0)},
      {"a name", {"abc."}, name("abc")},
      {"a name runs over letters, digits and _", {"a_B9."}, name("a_B9")},
      {"a name of 256 bytes is the longest",
       {std::string(256, 'n') + "."},
       name(std::string(256, 'n'))},
      {"a variable", {"X."}, variable("X")},
      {"_ starts a variable too", {"_x."}, variable("_x")},
      {"half-width katakana start a name", {sjis("ｱｲ.")}, name(sjis("ｱｲ"))},
      {"two-byte codes start and continue a name", {sjis("あいa１.")}, name(sjis("あいa１"))},
      {"a lead byte without its second byte is a letter alone", {"a\x82."}, name("a\x82")},
      {"! is a name of one letter", {"!."}, name("!")},
      {"; too", {";."}, name(";")},
      {"symbol letters form a name", {"=:=."}, name("=:=")},
      {"a full stop before a non-blank is a symbol letter", {"=.= ."}, name("=.=")},
      {"a prefix operator with nothing after it is a name", {"-."}, name("-")},
      {"a quoted name", {"'a b'."}, name("a b")},
      {"a doubled quote stands for the quote", {"'it''s'."}, name("it's")},
      {"double quotes make a text", {"\"a b\"."}, text("a b", '"')},
      {"$ quotes a text", {"$x$."}, text("x", '$')},
      {"# quotes a text", {"#x#."}, text("x", '#')},
      {"` quotes a text", {"`x`."}, text("x", '`')},
      {"a quoted word goes on over lines", {"'ab", "cd'."}, name("ab\r\ncd"), "", 2},
      {"a record reference keeps its letters as typed", {"~1aF."}, name("~1aF")},
      {"eight hexadecimal digits are the most", {"~1234abcd."}, name("~1234abcd")},
      {"every blank class byte separates words",
       {"\x00 \t\x7F\x80\xFD\xFF"
        "a\x01\x1F\x20."s},
       name("a")},
      {"a comment runs to the end of the line", {"% 0.1.", "0.5."}, real(0.5), "", 2},
      {"a comment after a word", {"0.5 % note", "."}, real(0.5), "", 2},
      {"no full stop yet: the next line goes on with the entry", {"0.7", "."}, real(0.7), "", 2},
      {"an empty line only moves on", {"", "0.7."}, real(0.7), "", 2},
      {"a full stop followed by NUL ends the entry", {"0.7.\x00"s}, real(0.7)},
      {"Ctrl-Z first: the end-of-input name; it is taken like a full stop",
       {"\x1A"},
       name(end),
       ""},
      {"the end of the input before any word", {}, name(end), ""},
      {"Ctrl-Z after words ends the entry", {"0.7\x1A"}, real(0.7), ""},
      {"the input ending after the words of a line", {"0.7"}, real(0.7), "", 2},
      {"a full stop followed by Ctrl-Z leaves it for the next entry",
       {"0.7.\x1A"},
       real(0.7),
       "\x1A\r\n"},
      {"a negative integer", {"-3."}, integer(-3)},
      {"-(1) applies the minus, it is no number", {"-(1)."}, compound("-", {integer(1)})},
      {"a prefix operator before a name", {"- a."}, compound("-", {name("a")})},
      {"0,5 is a pair", {"0,5."}, compound(",", {integer(0), integer(5)})},
      {"a list", {"[a]."}, compound(".", {name("a"), name("[]")})},
      {"braces", {"{a}."}, compound("{}", {name("a")})},
      {"a snip", {"[!a!]."}, compound("[!]", {name("a")})},
  };
  for (const ValueRow& row : rows) {
    SCOPED_TRACE(row.reason);
    Reading reading(row.lines);
    EXPECT_EQ(reading.next(), row.expected);
    // Echo is off in this session, so any byte here would come from the reader itself. A
    // well-formed entry must write nothing.
    EXPECT_EQ(reading.screen.bytes(), "");
    // The CR LF seen in a remainder is not in the row's typed text. It ends each line the editor
    // delivers, so "0.7." followed by Ctrl-Z leaves Ctrl-Z, CR and LF.
    EXPECT_EQ(reading.rest(), row.rest);
    EXPECT_EQ(reading.editor.linesRead(), row.linesRead);
  }
}

struct StructureRow {
  const char* reason;
  std::string line;
  std::string written;  // formatTerm of the result
};

// The written form shows the grouping, because formatTerm puts in only the parentheses the
// structure needs. If "1-2-3." were grouped to the right, it would come out as "1 - (2 - 3)" and
// not as "1 - 2 - 3".
TEST(EntryReader, BuildsTermsByTheOperatorTable) {
  const StructureRow rows[] = {
      {"an operator between numbers", "0.3+0.4.", "0.3 + 0.4"},
      {"parentheses over a lower priority", "(0.3+0.4)*2.", "(0.3 + 0.4) * 2"},
      {"* binds before +", "0.3+0.4*2.", "0.3 + 0.4 * 2"},
      {"yfx groups to the left", "1-2-3.", "1 - 2 - 3"},
      {"and a right group keeps its parentheses", "1-(2-3).", "1 - (2 - 3)"},
      {"xfy groups to the right", "2^3^4.", "2 ^ 3 ^ 4"},
      {"and a left group keeps its parentheses", "(2^3)^4.", "(2 ^ 3) ^ 4"},
      {":- ; , in falling priority", "a:-b,c;d.", "a :- b , c ; d"},
      {"word operators", "X is 7 mod 2.", "X is 7 mod 2"},
      {"comparison operators of symbol letters", "a=\\=b.", "a =\\= b"},
      {"a minus before a negative number", "- - 1.", "- -1"},
      {"a negative number as right operand", "a - -1.", "a - -1"},
      {"after an operand a minus is infix", "a -1.", "a - 1"},
      {"before an infix-only operator a prefix one is a name", "- = a.", "- = a"},
      {"a prefix operator takes an operand up to its priority", "- a * b.", "- a * b"},
      {"arguments of every kind", "f(a,B,\"t\",1.5).", "f(a,B,t,1.5)"},
      {"parentheses keep a pair one argument", "f((a,b)).", "f((a , b))"},
      {"a quoted operator as functor", "'+'(1,2).", "1 + 2"},
      {"symbol letters right before ( are a functor", "+(1,2).", "1 + 2"},
      {"a list with a tail", "[a,b|T].", "[a,b|T]"},
      {"a tail that is a list joins it", "[a|[b]].", "[a,b]"},
      {"the empty list", "[ ].", "[]"},
      {"lists in a list", "[[1],2].", "[[1],2]"},
      {"a pair as one element", "[(a,b)].", "[(a , b)]"},
      {"empty braces", "{}.", "{}"},
      {"braces hold a whole term", "{a,b}.", "{a , b}"},
      {"a snip holds a whole term", "[!a,b!].", "[!a , b!]"},
      {"redundant parentheses vanish", "((a)).", "a"},
  };
  for (const StructureRow& row : rows) {
    SCOPED_TRACE(row.reason);
    Reading reading({row.line});
    EXPECT_EQ(formatTerm(reading.next()), row.written);
    EXPECT_EQ(reading.screen.bytes(), "");
  }
}

// The operators of the notation as a table: x takes an operand of lower
// priority than the operator, y of lower or equal priority.
struct OperatorRow {
  const char* name;
  int priority;
  // The f marks the operator's own place: yfx has an operand on each side and allows equal
  // priority on the left only, while fy stands before its single operand.
  const char* type;
};
// This copy of the table is the test's own, and the expected groupings are worked out from it. A
// change to the reader's operators has to be made here too.
const OperatorRow kInfixOperators[] = {
    {":-", 1200, "xfx"},  {";", 1100, "xfy"}, {",", 1000, "xfy"},   {"=", 700, "xfx"},
    {"\\=", 700, "xfx"},  {"==", 700, "xfx"}, {"\\==", 700, "xfx"}, {"<", 700, "xfx"},
    {">", 700, "xfx"},    {"=<", 700, "xfx"}, {">=", 700, "xfx"},   {"=:=", 700, "xfx"},
    {"=\\=", 700, "xfx"}, {"is", 700, "xfx"}, {"+", 500, "yfx"},    {"-", 500, "yfx"},
    {"*", 400, "yfx"},    {"/", 400, "yfx"},  {"//", 400, "yfx"},   {"mod", 400, "yfx"},
    {"^", 200, "xfy"},
};
// Both names are also infix operators, there with priority 500. Which one is meant depends on
// whether an operand stands before it.
const OperatorRow kPrefixOperators[] = {{"-", 200, "fy"}, {"+", 200, "fy"}};

// Every pair of infix operators in "a OP1 b OP2 c": the lower priority
// binds first; at one priority an xfy first operator groups to the right, a
// yfx second one to the left, and two xfx are error 7. So each operator's
// priority and type are checked against its neighbours and against itself.
TEST(EntryReader, EachPairOfOperatorsGroupsByPriorityAndType) {
  // Three different names, so that a swapped or lost operand shows up in the comparison as well as
  // a wrong grouping.
  const Term a = name("a"), b = name("b"), c = name("c");
  for (const OperatorRow& first : kInfixOperators) {
    for (const OperatorRow& second : kInfixOperators) {
      // The blanks keep the words apart: without them "is" and "mod" would run together with the
      // names beside them.
      const std::string entry = std::string("a ") + first.name + " b " + second.name + " c.";
      SCOPED_TRACE(entry);
      // The operator that binds last is the outer functor. For "a * b + c" that is the second one,
      // which gives + of (* of a and b) and c, the left form.
      const Term left = compound(second.name, {compound(first.name, {a, b}), c});
      const Term right = compound(first.name, {a, compound(second.name, {b, c})});
      const bool same = first.priority == second.priority;
      // A higher number binds more loosely: in "a + b * c" 500 is above 400, so + stays outside
      // and the right form is expected. Infix operators of equal priority share one type in the
      // table, so both flags are never true together.
      const bool toTheRight =
          first.priority > second.priority || (same && std::string(first.type) == "xfy");
      const bool toTheLeft =
          first.priority < second.priority || (same && std::string(second.type) == "yfx");
      // The second line matters only for a refused pair: the reader then asks for the entry again
      // and gets the integer 1.
      Reading reading({entry, "1."});
      const Term read = reading.next();
      if (toTheLeft || toTheRight) {
        EXPECT_EQ(read, toTheLeft ? left : right) << retinadiag::formatTerm(read);
        EXPECT_EQ(reading.screen.bytes(), "");
      } else {
        // Reached by pairs such as "a = b < c", both xfx at 700, and by ":-" followed by itself.
        EXPECT_EQ(read, integer(1));
        // Only the message is compared. The repeat line after it differs with the operators, and
        // ReportsABadEntryAndReadsItAgain checks an example of it in full.
        EXPECT_EQ(reading.screen.bytes().substr(0, message(7).size()), message(7));
      }
    }
  }
}

// A prefix operator before and after each infix one: "- a OP b" takes a
// alone unless OP binds at most as loosely as the prefix operator takes;
// "a OP - b" takes the prefix term as the right operand.
TEST(EntryReader, PrefixOperatorsAgainstEachInfixOne) {
  const Term a = name("a"), b = name("b");
  for (const OperatorRow& prefix : kPrefixOperators) {
    for (const OperatorRow& infix : kInfixOperators) {
      SCOPED_TRACE(std::string(prefix.name) + " with " + infix.name);
      const std::string before = std::string(prefix.name) + " a " + infix.name + " b.";
      Reading first({before});
      // The prefix operators take an operand up to 200. In "- a * b" the 400 is too high, so * is
      // outermost over - a; in "- a ^ b" the 200 still fits, so the minus takes the whole of a ^
      // b.
      EXPECT_EQ(first.next(), infix.priority > prefix.priority
                                  ? compound(infix.name, {compound(prefix.name, {a}), b})
                                  : compound(prefix.name, {compound(infix.name, {a, b})}))
          << before;
      // The blank between the two operators is needed: symbol letters standing together form one
      // word, so "=" directly followed by "+" would be read as a single name. The prefix term has
      // priority 200, which fits on the right of each infix operator, also of ^, whose right side
      // allows its own priority.
      const std::string after = std::string("a ") + infix.name + " " + prefix.name + " b.";
      Reading second({after});
      EXPECT_EQ(second.next(), compound(infix.name, {a, compound(prefix.name, {b})})) << after;
    }
  }
}

struct TypeAheadRow {
  const char* reason;
  std::string line;
  std::vector<std::string> entries;  // formatTerm of each read, in order
  std::string rest;
};

TEST(EntryReader, LeavesTypeAheadForTheNextRead) {
  const TypeAheadRow rows[] = {
      {"two entries on one line answer two reads", "0.7. 0.5.", {"0.7", "0.5"}, ""},
      {"three", "0.4. 0.6. 0.8.", {"0.4", "0.6", "0.8"}, ""},
      {"a key after the entry stays for readKey", "pemo. n", {"pemo"}, "n\r\n"},
      {"the blanks after the full stop are taken up to LF", "1. \t", {"1"}, ""},
      {"the first other byte stops the taking", "1. % c", {"1"}, "% c\r\n"},
      {"Ctrl-Z after an entry is the next entry, and only that one",
       "1. \x1A 2.",
       {"1", "end_of_file", "2"},
       ""},
  };
  for (const TypeAheadRow& row : rows) {
    SCOPED_TRACE(row.reason);
    // One session serves all the entries of a row. A new one for each entry would lose the
    // keyboard line this test is about.
    Reading reading({row.line});
    for (const std::string& entry : row.entries) {
      EXPECT_EQ(formatTerm(reading.next()), entry);
    }
    // Blanks after the full stop belong to the entry just read, up to and including LF. "1. " with
    // a tab therefore leaves nothing, while "pemo. n" leaves the n and its line end.
    EXPECT_EQ(reading.rest(), row.rest);
    EXPECT_EQ(reading.editor.linesRead(), 1u);  // no read waited for the keyboard
  }
}

// A repeat line puts a blank before each word and sets the refused one between << and >>. Where
// the words stop at that point, as with an ill-formed number, it ends in "..." in place of the
// words that follow.
struct ErrorRow {
  const char* reason;
  std::vector<std::string> lines;
  std::string screen;  // the messages and repeat lines
  // The name end_of_file stands here when the script has no further line for the second attempt.
  std::string then;    // formatTerm of the entry read again
  std::string rest = "";
  // Two is the bad line and the good one after it. {"0.3 +"} needs 3: the line, the end of the
  // input that makes it an error, and the end again when the entry is asked for once more.
  std::size_t linesRead = 2;
};

TEST(EntryReader, ReportsABadEntryAndReadsItAgain) {
  const std::string x100(100, 'x'), y100(100, 'y'), z100(100, 'z');
  // The part of a too long quoted word that is repeated: the opening quote and 256 bytes of
  // contents. Two lines of 100 with their CR LF make 204, and 52 bytes of the third line fill it
  // up.
  const std::string longQuote = "'" + x100 + "\r\n" + y100 + "\r\n" + std::string(52, 'z');
  // After an error the rest of the entry is dropped up to its full stop, over further lines if
  // need be. In the row with the open quote, "0.5." on the fourth line only ends that rest, and
  // "1." on the fifth is the entry that counts.
  const ErrorRow rows[] = {
      {"two entries in a row without an operator",
       {"0.5 0.6.", "0.5."},
       message(1) + " 0.5 <<0.6>> .  \r\n",
       "0.5"},
      {"an operator without its right operand",
       {"0.3 + .", "1."},
       message(1) + " 0.3 + <<.>>  \r\n",
       "1"},
      {"a blank between a name and its bracket",
       {"f (a).", "1."},
       message(1) + " f <<(>> a ) .  \r\n",
       "1"},
      {"the input ends after an operator; the entry is asked again",
       {"0.3 +"},
       message(1) + " 0.3 + <<>> \r\n",
       "end_of_file",
       "",
       3},
      {"the read again takes the rest of the line",
       {"0.5 0.6. 0.7."},
       message(1) + " 0.5 <<0.6>> .  \r\n",
       "0.7",
       "",
       1},

      {"a name of 257 bytes",
       {std::string(257, 'n') + ".", "1."},
       message(2) + " <<" + std::string(256, 'n') + ">> ... \r\n",
       "1"},
      {"a quoted word past 256 bytes over three lines",
       {"'" + x100, y100, z100 + "'.", "1."},
       message(2) + " <<" + longQuote + ">> ... \r\n",
       "1",
       "",
       4},
      {"a quote still open at the end of the line that passes 256 bytes",
       {"'" + x100, y100, z100, "0.5.", "1."},
       message(2) + " <<" + longQuote + ">> ... \r\n",
       "1",
       "",
       5},
      {"a quote that the end of the input leaves open",
       {"'abc"},
       message(2) + " <<'abc\r\n>> ... \r\n",
       "end_of_file",
       "",
       3},

      {"an element missing after a comma",
       {"[a,].", "1."},
       message(3) + " [ a , <<]>> .  \r\n",
       "1"},
      {"a second element after the tail",
       {"[a|b,c].", "1."},
       message(3) + " [ a | b <<,>> c ] .  \r\n",
       "1"},
      {"a second bar: the list's syntax, not a missing bracket",
       {"[a|b|c].", "1."},
       message(3) + " [ a | b <<|>> c ] .  \r\n",
       "1"},
      {"a bar with no element before it",
       {"[|a].", "1."},
       message(3) + " [ <<|>> a ] .  \r\n",
       "1"},

      {"a record reference with a letter past f",
       {"~12g.", "1."},
       message(4) + " <<~12g>> ... \r\n",
       "1"},
      {"nine hexadecimal digits",
       {"~123456789.", "1."},
       message(4) + " <<~123456789>> ... \r\n",
       "1"},
      {"a tilde alone", {"~ 1.", "1."}, message(4) + " <<~>> ... \r\n", "1"},

      {"a snip without its !]", {"[!a.", "1."}, message(5) + " [! a <<.>>  \r\n", "1"},
      {"a snip closed by a bracket", {"[!a].", "1."}, message(5) + " [! a <<]>> .  \r\n", "1"},

      {"a closing parenthesis with nothing open",
       {"a).", "1."},
       message(6) + " a <<)>> .  \r\n",
       "1"},
      {"a lone full stop", {".", "1."}, message(6) + " <<.>>  \r\n", "1"},
      {"braces left open", {"{a.", "1."}, message(6) + " { a <<.>>  \r\n", "1"},
      {"empty arguments", {"f().", "1."}, message(6) + " f ( <<)>> .  \r\n", "1"},
      {"a bar outside a list", {"a|b.", "1."}, message(6) + " a <<|>> b .  \r\n", "1"},

      {"two xfx operators of one priority in a row",
       {"a = b = c.", "1."},
       message(7) + " a = b <<=>> c .  \r\n",
       "1"},
      {"an operator above an argument's priority",
       {"f(a:-b).", "1."},
       message(7) + " f ( a <<:->> b ) .  \r\n",
       "1"},

      {"a list left open", {"[a.", "1."}, message(8) + " [ a <<.>>  \r\n", "1"},
      {"a list closed by a parenthesis", {"[a).", "1."}, message(8) + " [ a <<)>> .  \r\n", "1"},

      {"arguments left open", {"f(a.", "1."}, message(9) + " f ( a <<.>>  \r\n", "1"},
      {"a parenthesis closed by a bracket", {"(a].", "1."}, message(9) + " ( a <<]>> .  \r\n", "1"},

      {"an e without digits", {"0.5e.", "1."}, message(10) + " <<0.5e>> ... \r\n", "1"},
      {"an exponent sign without digits", {"1e+ .", "1."}, message(10) + " <<1e+>> ... \r\n", "1"},
      {"a number of 90 bytes",
       {std::string("1").append(89, '0') + ".", "1."},
       message(10) + " <<1" + std::string(89, '0') + ">> ... \r\n",
       "1"},
      {"a real too large for a double", {"1e309.", "1."}, message(10) + " <<1e309>> ... \r\n", "1"},
      {"the words before the faulty one are repeated",
       {"f(1, 2e).", "1."},
       message(10) + " f ( 1 , <<2e>> ... \r\n",
       "1"},
      {"the dropped rest goes on over lines",
       {"0.5e", "a 'b.' c", ".", "1."},
       message(10) + " <<0.5e>> ... \r\n",
       "1",
       "",
       4},
  };
  for (const ErrorRow& row : rows) {
    SCOPED_TRACE(row.reason);
    Reading reading(row.lines);
    // One call is enough: readTerm reports the bad entry, drops its rest and reads again itself,
    // returning only when it has a term.
    EXPECT_EQ(formatTerm(reading.next()), row.then);
    // The whole output is compared, so the good entry after the error must not add anything to it.
    EXPECT_EQ(reading.screen.bytes(), row.screen);
    EXPECT_EQ(reading.rest(), row.rest);
    EXPECT_EQ(reading.editor.linesRead(), row.linesRead);
  }
}

struct BoundRow {
  const char* reason;
  std::string entry;   // typed over lines of 100 bytes
  std::string screen;  // empty when the entry is within the bounds
  // For a refused entry this is "1", the line added after it.
  std::string written;
};

TEST(EntryReader, BoundsNestingAndLength) {
  // 2047 elements and 2046 commas are 4093 words. With the minus and the two brackets the entry
  // has exactly 4096, so the full stop is not counted.
  std::string items2047 = repeat("a,", 2046) + "a";
  // For nesting, the marked word is the first one inside 201 open levels. Of a thousand
  // parentheses 201 are repeated as they are, the 202nd is marked and 798 follow. In the last row
  // "- [" and 2047 pairs of element and comma fill the 4096 words, so the next a is the one
  // refused.
  const BoundRow rows[] = {
      {"200 nested parentheses are the most", repeat("(", 200) + "a" + repeat(")", 200) + ".", "",
       "a"},
      {"the word nested one deeper is refused", repeat("(", 201) + "a" + repeat(")", 201) + ".",
       message(6) + repeat(" (", 201) + " <<a>>" + repeat(" )", 201) + " .  \r\n", "1"},
      {"a thousand ( stop at the first too deep", repeat("(", 1000) + "a.",
       message(6) + repeat(" (", 201) + " <<(>>" + repeat(" (", 798) + " a .  \r\n", "1"},
      {"operators nest too", repeat("- ", 201) + "a.",
       message(6) + repeat(" -", 201) + " <<a>> .  \r\n", "1"},
      {"an entry of 4096 words is the longest", "- [" + items2047 + "].", "",
       "- [" + items2047 + "]"},
      {"the 4097th word stops the entry; the rest is dropped", "- [" + repeat("a,", 2047) + "a].",
       message(6) + " - [" + repeat(" a ,", 2047) + " <<a>> ... \r\n", "1"},
  };
  for (const BoundRow& row : rows) {
    SCOPED_TRACE(row.reason);
    std::vector<std::string> lines = asLines(row.entry);
    // Answers the second attempt after a refusal. An entry within the bounds is complete before
    // this line and leaves it unread.
    lines.push_back("1.");
    Reading reading(lines);
    EXPECT_EQ(formatTerm(reading.next()), row.written);
    EXPECT_EQ(reading.screen.bytes(), row.screen);
  }
}

TEST(EntryReader, WritesTheMessageBeforeTheDroppedRestIsTyped) {
  Reading reading({"0.5e", ".", "1."}, /*echo=*/true);
  EXPECT_EQ(formatTerm(reading.next()), "1");
  // With echo on, the typed lines appear among the reader's output and show the order: the message
  // comes straight after the faulty line, the repeat line only once the full stop has ended the
  // dropped rest.
  EXPECT_EQ(reading.screen.bytes(),
            "0.5e\r\n" + message(10) + ".\r\n" + " <<0.5e>> ... \r\n" + "1.\r\n");
}

// At the first answer of the questionnaire, on a terminal: the message and the
// repeat line stand below the typed line, and the entry is awaited again at
// column 1 of the row after them.
TEST(EntryReader, ShowsAnErrorBelowTheTypedLineAndWaitsAgain) {
  // The two n keys are used up before the entry begins, which is why row 5 shows only the entry
  // after its prompt.
  rdtest::VtermScreen screen = rdtest::waitingScreen("nn0.5 0.6.\n");
  EXPECT_TRUE(screen.rowText(5).ends_with("==> 0.5 0.6.")) << screen.dump();
  EXPECT_EQ(screen.rowText(6), rdtest::designLine("ReaderErrorText1", 1)) << screen.dump();
  // The reader ends this line with two blanks before CR LF, and the row's text is expected without
  // them.
  EXPECT_EQ(screen.rowText(7), " 0.5 <<0.6>> .") << screen.dump();
  EXPECT_EQ(screen.cursor(), (rdtest::ScreenPos{8, 1})) << screen.dump();
}

// Every second byte that completes a two-byte code belongs to it, also those
// that are punctuation, quotes or symbol letters on their own.
TEST(EntryReader, TakesEveryTwoByteCodeWhole) {
  // The two gaps matter: bytes 0xA0 to 0xDF lead no pair, the half-width katakana among them being
  // letters of one byte, and 0x7F is no second byte. That leaves 60 lead bytes and 188 second
  // bytes, 11280 codes.
  auto leads = [](int byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
  };
  auto trails = [](int byte) {
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
  };
  for (int lead = 0; lead < 256; ++lead) {
    for (int trail = 0; trail < 256; ++trail) {
      if (!leads(lead) || !trails(trail)) continue;
      // The braces make a string of these two bytes. Parentheses would choose the constructor that
      // takes a count and a character.
      const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
      char label[16];
      std::snprintf(label, sizeof label, "%02X %02X", lead, trail);
      SCOPED_TRACE(label);
      // The a before the code puts it in the middle of a name. If a second byte such as 0x7C, the
      // bar, were read on its own, the name would end after the lead byte.
      Reading asName({"a" + code + "."});
      // ASSERT ends the test at the first code that fails, where EXPECT could report thousands.
      ASSERT_EQ(asName.next(), name("a" + code));
      // The backquote is the hard case among the quotes: its own value 0x60 is a possible second
      // byte, so a reader going byte by byte would close the text inside the code. The other quote
      // characters lie below 0x40 and cannot occur there.
      Reading asText({"`" + code + "`."});
      ASSERT_EQ(asText.next(), text(code, '`'));
    }
  }
}

}  // namespace
