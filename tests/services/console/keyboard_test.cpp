// Keys from the terminal or a script: how they are decoded, which are
// echoed, and how the line editor shows a line being typed and erased.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "in_process/in_process.hpp"
#include "services/terminal/abort_exit.hpp"
#include "support/file_bytes.hpp"
#include "support/program_run.hpp"
#include "support/shift_jis.hpp"
#include "support/vterm_screen.hpp"

namespace {

using namespace retinadiag;
using rdtest::CollectedOutput;
using rdtest::ScriptedKeys;
using rdtest::toShiftJis;

// Feeds scripted key bytes through the decoder, the line editor and the single-key reader, and
// checks what comes out at each stage. The decoder tests turn decoded keys into words with
// describe, up to and including the end key, so that a whole run compares as one list of strings.
// The editor tests use Typing, which chains scripted bytes, decoder, keyboard, picture and writer,
// and then feeds what was sent to a terminal emulator, so that the line handed to the reader and
// the screen are checked apart. The last test runs the program on recorded sessions with different
// Enter bytes.
std::string describe(const Key& key) {
  switch (key.kind) {
    case Key::Kind::Glyph:
      return "glyph " + rdtest::printable(key.glyph.view());
    case Key::Kind::Enter:
      return "enter";
    case Key::Kind::Control:
      return "control " + std::to_string(key.byte);
    case Key::Kind::Sequence:
      return "sequence";
    case Key::Kind::Invalid:
      return "invalid";
    case Key::Kind::Redraw:
      return "redraw " + std::to_string(key.rows);
    case Key::Kind::End:
      return "end";
  }
  return "?";
}

// Keys given in pieces, and between the pieces the terminal's word that the
// screen is to be drawn again (with a height, or 0 for the same one).
class PiecesWithRedraws : public retinadiag::ByteSource {
 public:
  // The bytes of one piece come out before its redraw ask, so {"", 30} is an ask with no key
  // before it.
  struct Piece {
    std::string bytes;
    int redrawRows;  // after the bytes; -1: none
  };
  explicit PiecesWithRedraws(std::vector<Piece> pieces) : pieces_(std::move(pieces)) {}

  // A return of 0 has two meanings here: a redraw is waiting, or the pieces are used up. The
  // caller tells them apart with takeRedraw and may read on after an ask. A piece must fit in the
  // buffer, since next_ moves on after one read of it.
  std::size_t read(char* buffer, std::size_t size) override {
    if (redrawNext_) return 0;
    if (next_ == pieces_.size()) return 0;
    const Piece& piece = pieces_[next_++];
    std::size_t n = std::min(size, piece.bytes.size());
    std::copy_n(piece.bytes.data(), n, buffer);
    // A height of 0 is an ask too, so the test is >= 0 and only -1 means none. With an empty piece
    // the flag is set by the same read that returns 0.
    redrawNext_ = piece.redrawRows >= 0;
    rows_ = piece.redrawRows;
    return n;
  }
  // Reports an ask once: clearing the flag is what lets the next read go on to the following
  // piece. With nothing waiting, the default Redraw comes back and rows_ is not looked at.
  Redraw takeRedraw() override {
    if (!redrawNext_) return {};
    redrawNext_ = false;
    return {true, rows_};
  }

 private:
  std::vector<Piece> pieces_;
  std::size_t next_ = 0;
  // Set by read and cleared by takeRedraw; while it is set, read hands out no bytes.
  bool redrawNext_ = false;
  // Holds a height only while redrawNext_ is set; after a piece without an ask it is -1.
  int rows_ = 0;
};

// The terminal asks for the screen between keys: the ask comes as a key of
// its own there, and one that comes inside a key waits until it is whole.
TEST(KeyDecoder, RedrawComesBetweenKeys) {
  // In the arrow key case the reads give ESC [, then 0 for the ask, then A. The decoder has to
  // keep the half sequence over that 0 and hand out the ask only after A has completed it, hence
  // "sequence" before "redraw 0".
  struct Case {
    const char* why;
    std::vector<PiecesWithRedraws::Piece> pieces;
    std::vector<std::string> keys;
  } cases[] = {
      {"between two glyphs, with a new height",
       {{"a", 30}, {"b", -1}},
       {"glyph a", "redraw 30", "glyph b", "end"}},
      {"the same height", {{"a", 0}, {"b", -1}}, {"glyph a", "redraw 0", "glyph b", "end"}},
      {"inside an arrow key's sequence: after it",
       {{"\x1b[", 0}, {"A", -1}},
       {"sequence", "redraw 0", "end"}},
      {"inside a UTF-8 glyph: after it",
       {{"\xe3\x81", 24}, {"\x82x", -1}},
       {"glyph " + rdtest::printable(toShiftJis("あ")), "redraw 24", "glyph x", "end"}},
      {"two before a key: one, at the last height",
       {{"", 30}, {"", 0}, {"z", -1}},
       {"redraw 30", "redraw 0", "glyph z", "end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    PiecesWithRedraws source(c.pieces);
    KeyDecoder decoder(source, TerminalEncoding::Utf8);
    std::vector<std::string> keys;
    for (;;) {
      Key key = decoder.next();
      keys.push_back(describe(key));
      // The end key is recorded before the loop stops, so each expected list closes with "end".
      if (key.kind == Key::Kind::End) break;
    }
    EXPECT_EQ(keys, c.keys);
  }
}

// Decodes until the end key, which is the only way out of the loop. The chunk sets how the bytes
// are split among reads: 4096 takes a case of this table at one go, 1 cuts inside each sequence
// and glyph.
std::vector<std::string> keysOf(std::string_view bytes, TerminalEncoding encoding,
                                std::size_t chunk = 4096) {
  ScriptedKeys source(bytes, chunk);
  KeyDecoder decoder(source, encoding);
  std::vector<std::string> keys;
  for (;;) {
    Key key = decoder.next();
    keys.push_back(describe(key));
    if (key.kind == Key::Kind::End) return keys;
  }
}

TEST(KeyDecoder, SplitsBytesIntoKeys) {
  const std::string sjisA = toShiftJis("あ");
  struct Case {
    const char* why;
    std::string bytes;
    TerminalEncoding encoding;
    std::vector<std::string> keys;
  };
  // Broken input is split by what could still become a character. E3 81 is a proper start, so the
  // n after it makes the two bytes one invalid key; 80 can never follow E0, so E0 80 gives two. C1
  // 81 ED A0 gives four in the same way. In Shift-JIS, the CR after a lone 81 is no trail byte and
  // still counts as Enter. The control case passes a length of 4 because its first byte is NUL,
  // which would end a plain literal.
  const Case cases[] = {
      {"CR, LF and CR LF are one Enter each",
       "\r\n\n\r",
       TerminalEncoding::Utf8,
       {"enter", "enter", "enter", "end"}},
      {"an arrow key is one key, the bytes after it are keys again",
       "\x1b[Ax",
       TerminalEncoding::Utf8,
       {"sequence", "glyph x", "end"}},
      {"F5 and Ctrl-Left leave nothing behind",
       "\x1b[15~\x1b[1;5Dn",
       TerminalEncoding::Utf8,
       {"sequence", "sequence", "glyph n", "end"}},
      {"intermediate bytes belong to the sequence, with or without parameters",
       "\x1b[2 q\x1b[ @n",
       TerminalEncoding::Utf8,
       {"sequence", "sequence", "glyph n", "end"}},
      {"SS3 keys take one byte after ESC O",
       "\x1bOPn",
       TerminalEncoding::Utf8,
       {"sequence", "glyph n", "end"}},
      {"a lone ESC, then the next key",
       "\x1b\x03",
       TerminalEncoding::Utf8,
       {"sequence", "control 3", "end"}},
      {"a byte that breaks a sequence starts the next key",
       "\x1b[1\rx",
       TerminalEncoding::Utf8,
       {"sequence", "enter", "glyph x", "end"}},
      {"an OSC string, ended by BEL or by ESC \\, is one key, its payload no text",
       "\x1b]0;pwned\x07n\x1b]2;x\x1b\\m",
       TerminalEncoding::Utf8,
       {"sequence", "glyph n", "sequence", "glyph m", "end"}},
      {"a DCS string ends only at ESC \\: a BEL is part of it",
       "\x1bP1$r0m\x07q\x1b\\n",
       TerminalEncoding::Utf8,
       {"sequence", "glyph n", "end"}},
      {"an ESC that starts no terminator ends the string and starts the next key",
       "\x1b]0;x\x1b[An",
       TerminalEncoding::Utf8,
       {"sequence", "sequence", "glyph n", "end"}},
      {"CAN and SUB cancel a string and stay keys (Ctrl-Z still ends a line)",
       "\x1b]0;x\x1a\x1bPq\x18n",
       TerminalEncoding::Utf8,
       {"sequence", "control 26", "sequence", "control 24", "glyph n", "end"}},
      {"a string cut off by the end of the input",
       "\x1b]0;x",
       TerminalEncoding::Utf8,
       {"sequence", "end"}},
      {"UTF-8 keys arrive as Shift-JIS",
       "あｱ~",
       TerminalEncoding::Utf8,
       {"glyph " + rdtest::printable(sjisA), "glyph \\xB1", "glyph ~", "end"}},
      {"a character without a Shift-JIS form is no glyph",
       "\xf0\x9f\x98\x80n",
       TerminalEncoding::Utf8,
       {"invalid", "glyph n", "end"}},
      {"broken UTF-8 is no glyph and does not swallow the next key",
       "\xe3\x81n\xc0",
       TerminalEncoding::Utf8,
       {"invalid", "glyph n", "invalid", "end"}},
      {"overlong forms, a surrogate and a code past U+10FFFF are no key: each byte that"
       " cannot go on a character stands alone, and the next key is whole",
       "\xe0\x80n\xc1\x81\xed\xa0n\xf4\x90n",
       TerminalEncoding::Utf8,
       {"invalid", "invalid", "glyph n", "invalid", "invalid", "invalid", "invalid", "glyph n",
        "invalid", "invalid", "glyph n", "end"}},
      {"control bytes stay control keys",
       std::string("\x00\x1a\x7f\x08", 4),
       TerminalEncoding::Utf8,
       {"control 0", "control 26", "control 127", "control 8", "end"}},
      {"a Shift-JIS terminal sends Shift-JIS",
       sjisA + "\xb1",
       TerminalEncoding::ShiftJis,
       {"glyph " + rdtest::printable(sjisA), "glyph \\xB1", "end"}},
      {"an undefined two-byte code or a bad trail byte is no glyph",
       "\x85\x40\x81\rn",
       TerminalEncoding::ShiftJis,
       {"invalid", "invalid", "enter", "glyph n", "end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(keysOf(c.bytes, c.encoding), c.keys);
    // Decoding by grammar: however the reads are split, the keys are the same.
    EXPECT_EQ(keysOf(c.bytes, c.encoding, 1), c.keys);
  }
}

// A keyboard over scripted keys, with what it writes on a terminal emulator.
struct Typing {
  // The parameter is not called keys, so source(keys) refers to the member, which lives as long as
  // the source reading from it.
  explicit Typing(std::string typed)
      : keys(std::move(typed)), source(keys), decoder(source, TerminalEncoding::Utf8) {}

  // Types one whole line from the given place and brings the emulator up to date. If readLine
  // throws, the screen is not fed and the output stays uncleared.
  void lineAt(int row, int column) {
    picture.moveTo(row, column);
    keyboard.readLine(line);
    screen.feed(shown());
    // Without this, a later call would feed the same bytes to the emulator again.
    out.clear();
  }

  // What reached the terminal, the echo of the last key included: the
  // program shows it with the next wait.
  const std::string& shown() {
    picture.flush();
    return out.bytes();
  }

  // Members are built in the order they are declared, and the later ones take the earlier ones:
  // keys before source before decoder, and out before writer before picture before keyboard. Keep
  // that order when adding or moving one.
  std::string keys;
  ScriptedKeys source;
  KeyDecoder decoder;
  CollectedOutput out;
  ScreenWriter writer{out, TerminalEncoding::Utf8};
  ScreenPicture picture{writer, TerminalEncoding::Utf8};
  Keyboard keyboard{decoder, picture};
  // Starts empty. lineAt has it filled by the keyboard, while the readKey test puts bytes in it to
  // play what an entry left behind.
  KeyboardLine line;
  rdtest::VtermScreen screen;
};

TEST(LineEditor, EchoesAndErasesAsTyped) {
  struct Case {
    const char* why;
    std::string keys;
    std::string line;  // what the reader gets, in Shift-JIS
    std::string row5;  // what row 5 shows from column 10 on
  };
  // Some literals are cut after a hex escape because \x takes in every hex digit that follows:
  // \x08 and 8 written together would be read as \x088. In "あい\x7fう" the one Backspace must take
  // two bytes from the line and two columns from the screen.
  const Case cases[] = {
      {"plain typing, Enter ends the line", "0.7.\r", "0.7.\r\n", "0.7."},
      {"Backspace (either byte) removes the last key",
       "0.9\x7f\x08"
       "8.\r",
       "08.\r\n", "08."},
      {"Backspace removes both columns of a two-column glyph", "あい\x7fう\r",
       toShiftJis("あう") + "\r\n", "あう"},
      {"Backspace on an empty line does nothing", "\x7f\x7fn\r", "n\r\n", "n"},
      {"Backspace over the only key brings the cursor back to where the line began", "x\x7fn\r",
       "n\r\n", "n"},
      {"so it does over a two-column glyph", "あ\x7fn\r", "n\r\n", "n"},
      {"controls and arrow keys are neither echoed nor kept", "a\x01\x1b[Db\x1b[1;5Cc\r", "abc\r\n",
       "abc"},
      {"Ctrl-Z ends the line and is kept for the reader", "ab\x1a", "ab\x1a\r\n", "ab"},
      {"the end of the input ends the line the same way", "ab", "ab\x1a\r\n", "ab"},
      {"an OSC title pasted into an entry reaches neither the line nor the screen",
       "0.\x1b]0;pwned\x07"
       "5.\r",
       "0.5.\r\n", "0.5."},
      {"nor does a DCS string",
       "0.\x1bP1$r0m\x1b\\"
       "5.\r",
       "0.5.\r\n", "0.5."},
      {"an overlong form, a surrogate and a code past U+10FFFF are refused",
       "a\xc1\x81\xe0\x81\x81\xed\xa0\x80\xf4\x90\x80\x80"
       "b\r",
       "ab\r\n", "ab"},
      {"a key without a Shift-JIS form is refused", "a\xf0\x9f\x98\x80\r", "a\r\n", "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Typing t(c.keys);
    t.lineAt(5, 10);
    EXPECT_EQ(rdtest::printable(t.line.bytes), rdtest::printable(c.line));
    EXPECT_EQ(t.screen.textAt(5, 10, 71).substr(0, c.row5.size()), c.row5);
    // The check before this looks only at the start of the text, so this one catches erased glyphs
    // left behind it. The size is in UTF-8 bytes: nine blanks before column 10, then for あう six
    // more, 15 in all.
    EXPECT_EQ(t.screen.rowText(5).size(), 9 + c.row5.size()) << t.screen.dump();
    // Enter (or the end of the line) leaves the cursor at the start of the next row.
    EXPECT_EQ(t.screen.cursor(), (rdtest::ScreenPos{6, 1}));
  }
}

// The limit is 124 bytes, not counting the CR LF that ends the line, and Enter is still taken when
// the line is full.
TEST(LineEditor, RefusesThe125thByteWithTheBell) {
  std::string keys(130, '1');
  Typing t(keys + "\r");
  t.lineAt(1, 1);
  EXPECT_EQ(t.line.bytes, std::string(124, '1') + "\r\n");
  // 130 keys less the 124 kept leaves six refused, with one bell for each.
  EXPECT_EQ(t.screen.bells(), 6);
  // A two-byte key that would be the 124th and 125th byte is refused whole.
  Typing wide(std::string(123, '1') + "あ\r");
  wide.lineAt(1, 1);
  EXPECT_EQ(wide.line.bytes, std::string(123, '1') + "\r\n");
}

TEST(LineEditor, BackspaceErasesAcrossTheWrapAtColumn80) {
  // 75 columns from column 6 fill row 1; the 76th key lands on row 2, and
  // erasing it must blank row 2 and leave the cursor after the 75th key,
  // with the wrap still pending: the next key goes to row 2 again.
  Typing t(std::string(76, 'x') +
           "\x7f"
           "y"
           "\x7f\x7f"
           "z\r");
  t.lineAt(1, 6);
  // 76 x less one, plus y, less two leaves 74 x; z is then the 75th key and lands in column 80, as
  // 6 + 74 = 80.
  EXPECT_EQ(t.line.bytes, std::string(74, 'x') + "z\r\n");
  EXPECT_EQ(t.screen.rowText(1), std::string(5, ' ') + std::string(74, 'x') + "z");
  EXPECT_EQ(t.screen.rowText(2), "");
  // A two-column glyph that could not start in column 80 went to row 2.
  Typing w(std::string(74, 'x') +
           "あ\x7f"
           "い\r");
  // The 74 x end in column 79, so one column is left and あ has to start on row 2. After it is
  // erased, い meets the same limit and goes there too, while column 80 stays blank.
  w.lineAt(1, 6);
  EXPECT_EQ(w.screen.rowText(2), "い");
  EXPECT_EQ(w.screen.cell(1, 80).text, " ");
}

// Byte 3 is Ctrl-C. It leaves readLine as an exception, even with part of a line already typed,
// instead of ending the line as Ctrl-Z does.
TEST(LineEditor, KeyboardBreakEndsTheProgram) {
  Typing t("0.5\x03");
  EXPECT_THROW(t.lineAt(5, 10), AbortExit);
}

TEST(ReadKey, SkipsBlanksAndTakesTypeAheadFirst) {
  struct Case {
    const char* why;
    std::string leftInLine;
    std::string keys;
    // An int, so that a lead byte such as 0x82 compares as 130 and not as a negative char.
    int key;
    std::string echo;
  };
  // With " n\r\n" left over, the blank is skipped and n returned without echo, and the x on the
  // keyboard is not used. With only "\x1a\r\n" left there is nothing visible, so the key comes
  // from the keyboard and is echoed. A two-byte key returns only its lead byte but is echoed
  // whole.
  const Case cases[] = {
      {"the first visible key counts; Enter, space and TAB are echoed", "", "\r \tn", 'n',
       "\r \tn"},
      {"other controls and arrow keys are skipped without echo", "", "\x01\x1b[A\x1b\x7fN", 'N',
       "N"},
      {"type-ahead left by an entry comes first, unechoed", " n\r\n", "x", 'n', ""},
      {"leftover blanks and the end-of-input byte are skipped", "\x1a\r\n", "m", 'm', "m"},
      {"a two-byte key gives its lead byte", "", "あ", 0x82, "あ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Typing t(c.keys);
    t.line.bytes = c.leftInLine;
    EXPECT_EQ(t.keyboard.readKey(t.line), c.key);
    // No lineAt runs here, so shown does the flush that brings the echo out.
    EXPECT_EQ(rdtest::printable(t.shown()), rdtest::printable(c.echo));
  }
}

TEST(ReadKey, EndOfInputAndKeyboardBreakEndTheProgram) {
  // In " \r" both keys are skipped as blanks before the end is met. The end of the input throws
  // here, whereas readLine turns it into a Ctrl-Z that ends the line.
  for (std::string keys : {"", " \r", "\x03"}) {
    SCOPED_TRACE(rdtest::printable(keys));
    Typing t(keys);
    EXPECT_THROW(t.keyboard.readKey(t.line), AbortExit);
  }
}

std::string sessionFile(const std::string& name) {
  return rdtest::fileBytes(std::string(RETINADIAG_SOURCE_DIR) + "/tests/sessions/" + name);
}

// A script with CR, LF or CR LF as Enter, from a pipe or a file, gives the
// output recorded for the pass it types.
TEST(Replay, EnterMayBeCrLfOrCrLf) {
  const std::string lf = sessionFile("full-pass.keys");
  const std::string recorded = sessionFile("full-pass.out");
  // Stops early, since an empty script or recording would let the comparisons below say nothing
  // about Enter.
  ASSERT_FALSE(lf.empty());
  ASSERT_FALSE(recorded.empty());
  // Both variants are made from the LF script, which must hold bare LFs: a CR LF in it would
  // become CR CR in typed and CR CR LF in crlf.
  std::string typed = lf, crlf;
  for (char& c : typed)
    if (c == '\n') c = '\r';
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  rdtest::RunOptions file;
  file.stdinKind = rdtest::RunOptions::Stdin::File;
  const struct {
    const char* why;
    const std::string& keys;
    // The {} in the table makes a temporary RunOptions. Brace initialisation of an aggregate keeps
    // it alive as long as the array, so the reference holds through the loop; a constructor in
    // this struct would end that.
    const rdtest::RunOptions& options;
  } cases[] = {
      {"CR, as a terminal sends Enter", typed, {}},
      {"LF from a pipe", lf, {}},
      {"CR LF from a pipe", crlf, {}},
      {"LF from a file", lf, file},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(rdtest::printable(rdtest::runChild(c.keys, c.options).out, 1u << 20),
              rdtest::printable(recorded, 1u << 20));
  }
}

}  // namespace
