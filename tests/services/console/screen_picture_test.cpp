// The picture of the screen: its cursor kept in step with a real terminal,
// and the screen drawn again from it (Ctrl-L) equal, cell for cell, to the
// screen it was drawn from.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "in_process/in_process.hpp"
#include "services/console/screen_picture.hpp"
#include "services/terminal/abort_exit.hpp"
#include "services/terminal/screen_writer.hpp"
#include "support/file_bytes.hpp"
#include "support/program_run.hpp"
#include "support/pty_session.hpp"
#include "support/shift_jis.hpp"
#include "support/vterm_screen.hpp"

namespace {

using namespace retinadiag;
using rdtest::CollectedOutput;
using rdtest::toShiftJis;
using rdtest::VtermScreen;

using rdtest::firstDifference;

// A picture in front of the terminal's writer, with the terminal's screen.
struct Drawn {
  explicit Drawn(TerminalEncoding encoding = TerminalEncoding::Utf8)
      : writer(out, encoding), picture(writer, encoding) {}

  // Draws, then returns what reached the terminal.
  std::string draw(const std::function<void(ScreenPicture&)>& operations) {
    operations(picture);
    picture.flush();
    std::string sent = out.bytes();
    screen.feed(sent);
    out.clear();
    return sent;
  }
  std::string text(const std::string& shiftJis, TextSource source = TextSource::Made) {
    return draw([&](ScreenPicture& p) { p.text(shiftJis, source); });
  }

  CollectedOutput out;
  ScreenWriter writer;
  ScreenPicture picture;
  VtermScreen screen;
};

using Operations = std::function<void(ScreenPicture&)>;

Operations text(std::string shiftJis) {
  return [shiftJis](ScreenPicture& p) { p.text(shiftJis); };
}
Operations at(int row, int column, std::string shiftJis = "") {
  return [=](ScreenPicture& p) {
    p.moveTo(row, column);
    p.text(shiftJis);
  };
}
Operations attributes(SgrList codes) {
  return [codes](ScreenPicture& p) { p.setAttributes(codes); };
}
Operations steps(std::vector<Operations> each) {
  return [each](ScreenPicture& p) {
    for (const Operations& step : each) step(p);
  };
}

// The cursor of the picture against libvterm, over every kind of step the
// program draws: glyphs of both widths, the star, the wrap at column 80,
// TAB, BS, CR LF, cursor movements, line deletion and scrolling at the
// bottom.
TEST(ScreenPicture, CursorFollowsTheTerminal) {
  const std::vector<std::pair<const char*, Operations>> walk = {
      {"one- and two-column glyphs", text(toShiftJis("ｱ網"))},
      {"up to column 79", text(std::string(76, 'x'))},
      {"a glyph that cannot start in column 80 goes to the next row", text(toShiftJis("膜"))},
      {"TAB", text("\t")},
      {"BS", text("ab\b")},
      {"a star that would end in column 80", at(3, 79, toShiftJis("☆"))},
      {"a wrap left pending", at(10, 79, "yz")},
      {"a line break after it", [](ScreenPicture& p) { p.lineBreak(); }},
      {"up", [](ScreenPicture& p) { p.cursorUp(5); }},
      {"deleting lines", [](ScreenPicture& p) { p.deleteLines(8); }},
      {"scrolling at the bottom", steps({at(25, 1), text("\r\n\r\nq")})},
      {"clearing", [](ScreenPicture& p) { p.clear(); }},
  };
  Drawn d;
  for (const auto& [why, step] : walk) {
    SCOPED_TRACE(why);
    d.draw(step);
    ScreenCell cursor = d.picture.cursor();
    EXPECT_EQ(cursor.row - d.picture.scrolledRows(), d.screen.cursor().row);
    EXPECT_EQ(cursor.column, d.screen.cursor().col);
  }
  EXPECT_EQ(d.picture.scrolledRows(), 2);
}

// Drawn again on a terminal that shows nothing yet, the picture gives the
// screen it was taken from: so nothing of it rests on what the terminal
// still shows. Cells that show nothing but a background are compared by that
// background alone, as the terminal keeps nothing else of them.
TEST(ScreenPicture, RedrawOnAFreshTerminalShowsTheSameScreen) {
  const Operations clear = [](ScreenPicture& p) { p.clear(); };
  const Operations yellowBackground = attributes({Sgr::YellowBackground});
  const Operations allOff = attributes({Sgr::AllOff});
  struct Case {
    const char* why;
    Operations operations;
  };
  const Case cases[] = {
      {"text in colours, blinking and not, and the attribute in force",
       steps({clear, attributes({Sgr::Blink, Sgr::Cyan}), text("ab"), allOff, text("\r\n"),
              attributes({Sgr::Yellow}), text(toShiftJis("網膜")),
              attributes({Sgr::Blink, Sgr::Magenta}), text("0.7")})},
      {"attributes add up until they are turned off",
       steps({yellowBackground, text("x"), attributes({Sgr::Blink, Sgr::Magenta}), text("y"),
              allOff, text("z"), attributes({Sgr::Green})})},
      {"clearing fills the screen with the background in force",
       steps({yellowBackground, clear, allOff, text("title")})},
      {"a row cleared in one background among rows of another",
       steps({yellowBackground, clear, allOff, at(3, 1, "one\r\ntwo"), at(3, 1),
              [](ScreenPicture& p) { p.deleteLines(1); }})},
      {"deleting lines brings up blank rows in the colours in force",
       steps({at(3, 1, "one\r\ntwo"), attributes({Sgr::Blink, Sgr::Green}), yellowBackground,
              at(3, 1), [](ScreenPicture& p) { p.deleteLines(1); }, allOff})},
      {"spaces in reverse video show, spaces in a colour do not",
       steps({at(5, 3), attributes({Sgr::Blink, Sgr::Reverse}), text("  x "),
              attributes({Sgr::AllOff, Sgr::Green}), text("   y    ")})},
      {"scrolling at the bottom row", steps({at(24, 1, "last"), text("\r\n\r\nbelow")})},
      {"a wrap left pending after column 80", at(7, 75, std::string(6, 'w'))},
      {"a two-column glyph that ends the row leaves the wrap pending", at(7, 79, toShiftJis("網"))},
      {"the star takes two columns, and a glyph after it",
       steps({yellowBackground, clear, allOff, at(7, 6, toShiftJis("☆　次"))})},
      {"TAB and BS move without drawing", text("a\tb\bc")},
      {"rows apart, and far apart in a row",
       steps({at(2, 1, "a"), at(5, 1, "b"), at(5, 40, "c"), at(5, 43, "d")})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Drawn d;
    d.draw(c.operations);
    d.picture.redraw();
    VtermScreen fresh;
    fresh.feed(d.out.bytes());
    const std::string redrawn = d.out.bytes();
    d.out.clear();
    std::optional<std::string> differs = firstDifference(d.screen, fresh);
    EXPECT_FALSE(differs) << *differs << "\n"
                          << d.screen.dump() << fresh.dump() << rdtest::printable(redrawn);
    // The attributes in force and a pending wrap come back too: the next
    // glyph is drawn in them, where it would have been.
    fresh.feed(d.text("Q"));
    differs = firstDifference(d.screen, fresh);
    EXPECT_FALSE(differs) << "after the next glyph: " << *differs;
  }
}

// A long text is drawn once glyph by glyph, then kept as it was drawn and
// drawn from what was kept wherever it starts as it did. Drawn whole, it
// must leave the picture and reach the terminal as the same text drawn a
// glyph at a time (too short to be kept) does, wherever the cursor stands.
TEST(ScreenPicture, KeptTextDoesWhatGlyphByGlyphDoes) {
  const std::string text = toShiftJis("網膜ｷｰ abc\r\n☆　次の") + "\x80" +
                           toShiftJis("問診の内容は次の通りです。") + "\tz\a";
  // The glyphs of a text, each alone.
  auto glyphs = [](const std::string& bytes) {
    std::vector<std::string> each;
    for (std::size_t i = 0; i < bytes.size();) {
      auto b = static_cast<unsigned char>(bytes[i]);
      std::size_t length = i + 1 < bytes.size() && isLeadByte(b) &&
                                   isTrailByte(static_cast<unsigned char>(bytes[i + 1]))
                               ? 2
                               : 1;
      each.push_back(bytes.substr(i, length));
      i += length;
    }
    return each;
  };
  struct Case {
    const char* why;
    Operations before;
    std::string text;
  } cases[] = {
      {"from column 1, every run fits", at(1, 1), text},
      {"from column 60 the first run wraps", at(3, 60), toShiftJis("問診の内容は次の通り") + text},
      {"after a glyph in column 80 the wrap is pending", at(3, 80, "x"), text},
      {"a pending wrap before a run of one column", at(3, 80, "x"), "z\r\n" + text},
      {"at the bottom row, where the line feed scrolls", at(25, 1), text},
      {"ending in a two-column glyph", at(4, 10), text + toShiftJis("網膜")},
      {"drawn over half of a two-column glyph", at(4, 1, toShiftJis("網膜網膜網膜")),
       "\r" + std::string(3, ' ') + text},
      {"a text that draws over itself", at(4, 1), toShiftJis("網膜網膜") + "\b\bx\r" + text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Drawn whole, single, made;
    std::string kept, byGlyph;  // what reached the terminal
    whole.draw(c.before);
    single.draw(c.before);
    made.draw(c.before);
    // From one place in the program: twice where the cursor stands (the
    // first time glyph by glyph, the second kept as drawn), then from
    // column 60 of a row now drawn on, where a long run wraps inside, then
    // from there again over other glyphs (from what was kept), in other
    // attributes, from
    // column 80 with the wrap pending and then not, and on the bottom row,
    // where the line feeds scroll. After each, the screen drawn again is
    // the same.
    const Operations starts[] = {
        [](ScreenPicture&) {},
        [](ScreenPicture&) {},
        at(2, 60),
        steps({at(2, 1, std::string(3 * 80, 'y')), at(2, 60)}),
        steps({at(2, 60), attributes({Sgr::Blink, Sgr::Cyan})}),
        at(6, 80, "x"),
        at(6, 80),
        at(25, 60),
    };
    for (const Operations& start : starts) {
      kept += whole.draw(start);
      byGlyph += single.draw(start);
      kept += whole.text(c.text, TextSource::Constant);
      for (const std::string& glyph : glyphs(c.text)) byGlyph += single.text(glyph);
      EXPECT_EQ(rdtest::printable(kept), rdtest::printable(byGlyph));
      EXPECT_EQ(whole.picture.cursor().row, single.picture.cursor().row);
      EXPECT_EQ(whole.picture.cursor().column, single.picture.cursor().column);
      // Where its last glyph landed, as for the text drawn once, not kept.
      made.draw(start);
      made.text(c.text);
      const PlacedGlyph& last = whole.picture.lastGlyph();
      EXPECT_EQ(last.cell.row, made.picture.lastGlyph().cell.row);
      EXPECT_EQ(last.cell.column, made.picture.lastGlyph().cell.column);
      EXPECT_EQ(last.width, made.picture.lastGlyph().width);
      // A glyph over half of its first one (where it starts from column 60)
      // before the screen is drawn again.
      const Operations over = at(2, 61, "o");
      EXPECT_EQ(rdtest::printable(whole.draw(over)), rdtest::printable(single.draw(over)));
      made.draw(over);
      const Operations redraw = [](ScreenPicture& p) { p.redraw(); };
      EXPECT_EQ(rdtest::printable(whole.draw(redraw)), rdtest::printable(single.draw(redraw)));
    }
  }
}

// A text whose cells cannot be drawn again as they ended up is drawn glyph
// by glyph each time: one that moves back over its own glyphs (its cells
// drawn again would leave alone a two-column glyph of the screen that one of
// its steps cut in half), and one whose line feed scrolls the screen.
TEST(ScreenPicture, TextNotKeptAsDrawnIsDrawnAsItGoes) {
  std::string wide = " ";  // two-column glyphs from column 2 on
  for (int k = 0; k < 39; ++k) wide += toShiftJis("膜");
  struct Case {
    const char* why;
    std::vector<std::string> glyphs;
    std::vector<int> rows;  // where it is drawn each time, over `wide`
    int column;
  } cases[] = {
      {"back over its own glyphs",
       {" ", "\b", "a", "\b", "\b", toShiftJis("網"), "a"},
       {1, 5, 10},
       20},
      {"a line feed on the bottom row", {"abcdefgh", "\r", "\n", "\t", "ijkl"}, {25, 25, 25}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::string text;
    for (const std::string& glyph : c.glyphs) text += glyph;
    Drawn whole, single;
    for (int row : c.rows) {
      for (Drawn* d : {&whole, &single}) d->draw(steps({at(row, 1, wide), at(row, c.column)}));
      whole.text(text, TextSource::Constant);
      for (const std::string& glyph : c.glyphs) single.text(glyph);
      EXPECT_EQ(whole.picture.cursor().row, single.picture.cursor().row);
    }
    const Operations redraw = [](ScreenPicture& p) { p.redraw(); };
    EXPECT_EQ(rdtest::printable(whole.draw(redraw)), rdtest::printable(single.draw(redraw)));
  }
}

// What is drawn waits for the flush; the redraw sends what was drawn before
// it first.
TEST(ScreenPicture, NothingGoesOutBeforeTheFlush) {
  Drawn d;
  d.picture.clear();
  d.picture.text(toShiftJis("網膜"));
  d.picture.lineBreak();
  EXPECT_EQ(d.out.bytes(), "");
  d.picture.text(toShiftJis("次"));
  d.picture.redraw();
  const std::string sent = d.out.bytes();
  EXPECT_EQ(sent.substr(0, sent.find("\x1b[0m")), "\x1b[2J\x1b[H網膜\r\n次");
  VtermScreen fresh;
  fresh.feed(sent.substr(sent.find("\x1b[0m")));
  EXPECT_EQ(fresh.rowText(1), "網膜");
  EXPECT_EQ(fresh.rowText(2), "次");
  EXPECT_EQ(d.picture.cursor().row, 2);
  EXPECT_EQ(d.picture.cursor().column, 3);
}

// A keyboard break can end a write half-way (the terminal acts on it when the
// write is interrupted); the abort text that follows must not bring the
// bytes of the broken flush a second time.
TEST(ScreenPicture, AFlushCutShortTakesNothingInTwice) {
  class BreaksOnce : public ByteSink {
   public:
    void write(std::string_view bytes) override {
      if (!broken_) {
        broken_ = true;
        throw AbortExit{};
      }
      bytes_.append(bytes);
    }
    std::string bytes_;

   private:
    bool broken_ = false;
  } out;
  ScreenWriter writer(out, TerminalEncoding::Utf8);
  ScreenPicture picture(writer, TerminalEncoding::Utf8);
  picture.clear();
  picture.text("ab");
  EXPECT_THROW(picture.flush(), AbortExit);
  picture.text("cd");
  picture.flush();
  EXPECT_EQ(out.bytes_, "cd");
}

// What the picture adds to the bytes of the operations, on a UTF-8 terminal:
// after the star the cursor must stand two columns on, however wide the
// terminal draws it; where the star would end in column 80 (one kind of
// terminal would then keep a wrap pending, the other not) or start there, it
// starts the next row instead. A wrap is sent as CR LF, and deleting lines
// is followed by CR. On a Shift-JIS terminal the star is two columns wide
// like every two-byte glyph.
TEST(ScreenPicture, TerminalGetsTheWrapsAndMovesItNeeds) {
  struct Case {
    const char* why;
    Operations before;  // drawn first
    Operations operations;
    std::string after;  // what the terminal gets of the operations
    TerminalEncoding encoding = TerminalEncoding::Utf8;
  };
  const Case cases[] = {
      {"a star inside the row", at(1, 6), text(toShiftJis("☆")), "\xe2\x98\x86\x1b[8G"},
      {"a star ending in column 80", at(1, 79), text(toShiftJis("☆")), "\r\n\xe2\x98\x86\x1b[3G"},
      {"a star starting in column 80", at(1, 80), text(toShiftJis("☆")), "\r\n\xe2\x98\x86\x1b[3G"},
      {"a star inside a text", at(1, 1), text(toShiftJis("☆☆　")),
       "\xe2\x98\x86\x1b[3G\xe2\x98\x86\x1b[5G　"},
      {"a star on a Shift-JIS terminal", at(1, 6), text(toShiftJis("☆")), toShiftJis("☆"),
       TerminalEncoding::ShiftJis},
      {"a glyph after a wrap left pending", at(2, 80, "x"), text("y"), "\r\ny"},
      {"a two-column glyph cannot start in column 80", at(2, 80), text(toShiftJis("網")), "\r\n網"},
      {"deleting lines returns to column 1", at(3, 5), [](ScreenPicture& p) { p.deleteLines(2); },
       "\x1b[2M\r"},
      {"no attributes send nothing", at(3, 5), attributes({}), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Drawn d(c.encoding);
    d.draw(c.before);
    c.operations(d.picture);
    d.picture.flush();
    EXPECT_EQ(rdtest::printable(d.out.bytes()), rdtest::printable(c.after));
  }
}

// A text whose bytes change in place is drawn anew.
TEST(ScreenPicture, TextChangedInPlaceIsDrawnAnew) {
  Drawn d;
  std::string text = toShiftJis("視力差位で眼鏡を望む度合いは？両眼の視力差");
  d.text(text, TextSource::Constant);
  d.text("\r\n");
  d.text(text, TextSource::Constant);
  d.text("\r\n");
  text.replace(0, 2, toShiftJis("網"));
  d.text(text, TextSource::Constant);
  d.picture.redraw();
  VtermScreen fresh;
  fresh.feed(d.out.bytes());
  std::optional<std::string> differs = firstDifference(d.screen, fresh);
  EXPECT_FALSE(differs) << *differs;
}

// Ctrl-L in the running program: the screen after it is the screen before,
// and the typing goes on as if it had not been pressed.
TEST(Redraw, CtrlLShowsTheScreenAsItStandsAndTheEntryGoesOn) {
  const std::string answers = "0.8.\r0.6.\r0.4.\r1.0.\r0.9.\r0.5.\r";
  struct Case {
    const char* why;
    std::string before;  // keys up to the wait where Ctrl-L is typed
    std::string after;   // keys after it
  };
  const Case cases[] = {
      {"at the question screen's key wait", "n", "n" + answers + "pemo.\r"},
      {"at the title screen after a pass, cleared on the closing menu's yellow",
       "nn" + answers + "pemo.\rnnbn.\r", "n"},
      {"in the middle of a typed entry", "nn0.", "8.\r0.6.\r"},
      {"after a reader error's message and repeat line", "nn0.5 0.6.\r", "0.6.\r0.4.\r"},
      {"after the agreement table's highlight, at the case choice", "nn" + answers + "pemo.\rnn",
       "bm.\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string shown = rdtest::runSession(c.before).untilWait;
    const std::string withRedraw = rdtest::runSession(c.before + "\x0c").untilWait;
    ASSERT_EQ(withRedraw.substr(0, shown.size()), shown);
    const std::string redraw = withRedraw.substr(shown.size());
    EXPECT_NE(redraw.find("\x1b[2J"), std::string::npos) << rdtest::printable(redraw);
    VtermScreen before;
    before.feed(shown);
    // Over the screen as it stands, and alone on a terminal that shows nothing.
    VtermScreen redrawn;
    redrawn.feed(withRedraw);
    std::optional<std::string> differs = firstDifference(before, redrawn);
    EXPECT_FALSE(differs) << *differs << "\n" << before.dump() << redrawn.dump();
    VtermScreen fresh;
    fresh.feed(redraw);
    differs = firstDifference(before, fresh);
    EXPECT_FALSE(differs) << *differs << "\n" << before.dump() << fresh.dump();

    VtermScreen plain;
    plain.feed(rdtest::runSession(c.before + c.after).untilWait);
    VtermScreen withCtrlL;
    withCtrlL.feed(rdtest::runSession(c.before + "\x0c" + c.after).untilWait);
    differs = firstDifference(plain, withCtrlL);
    EXPECT_FALSE(differs) << *differs << "\n" << plain.dump() << withCtrlL.dump();
  }
}

}  // namespace

namespace {

// At every wait of every recorded session, Ctrl-L sends little more than the
// screen took since it was cleared: a cell that shows nothing is not drawn,
// and rows and attributes are reached as the screens reach them.
TEST(Redraw, SendsAtMostATenthMoreThanTheScreenTook) {
  const std::filesystem::path dir =
      std::filesystem::path(RETINADIAG_SOURCE_DIR) / "tests" / "sessions";
  double worst = 0;
  std::string worstAt;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".keys") continue;
    const std::string keys = rdtest::fileBytes(entry.path());
    for (std::size_t k = 0; k <= keys.size(); ++k) {
      const std::string shown = rdtest::runSession(keys.substr(0, k)).untilWait;
      const std::string withRedraw = rdtest::runSession(keys.substr(0, k) + "\x0c").untilWait;
      if (withRedraw.size() == shown.size()) continue;  // the program had ended
      const std::size_t clear = shown.rfind("\x1b[2J");
      ASSERT_NE(clear, std::string::npos);
      const double ratio = static_cast<double>(withRedraw.size() - shown.size()) /
                           static_cast<double>(shown.size() - clear);
      if (ratio > worst) {
        worst = ratio;
        worstAt =
            entry.path().filename().string() + " after " + rdtest::printable(keys.substr(0, k));
      }
    }
  }
  EXPECT_LE(worst, 1.1) << worstAt;
  std::printf("worst redraw: %.3f times the screen, in %s\n", worst, worstAt.c_str());
}

}  // namespace

namespace {

// What a redraw does around each star, read from its bytes as they would
// land on a terminal: the star must be followed at once by the move two
// columns on, and nothing may be written into the column after it, which a
// terminal that draws the star two columns wide shows as the star's right
// half (writing there would blank the star). libvterm draws it one column
// wide, so the bytes are checked, not its cells. `before` is what the
// terminal showed first.
std::string starFaults(const std::string& before, const std::string& redraw) {
  VtermScreen terminal;
  terminal.feed(before);
  struct Written {
    rdtest::ScreenPos at;
    std::string glyph;
    std::size_t end;  // where its bytes end in the redraw
  };
  std::vector<Written> written;
  for (std::size_t i = 0; i < redraw.size();) {
    auto b = static_cast<unsigned char>(redraw[i]);
    std::size_t end = i + 1;
    if (b == 0x1b) {
      end = i + 2;
      while (end < redraw.size() && !(redraw[end] >= 0x40 && redraw[end] <= 0x7e)) ++end;
      ++end;
    } else if (b >= 0x80) {
      end = i + (b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : 2);
    }
    if (b >= 0x20) written.push_back({terminal.cursor(), redraw.substr(i, end - i), end});
    terminal.feed(redraw.substr(i, end - i));
    i = end;
  }
  std::string faults;
  int stars = 0;
  for (const Written& star : written) {
    if (star.glyph != "☆") continue;
    ++stars;
    const std::string where = "the star at row " + std::to_string(star.at.row) + ", column " +
                              std::to_string(star.at.col);
    const std::string move = "\x1b[" + std::to_string(star.at.col + 2) + "G";
    if (redraw.compare(star.end, move.size(), move) != 0)
      faults += where + " is not followed by " + rdtest::printable(move) + "\n";
    for (const Written& other : written)
      if (other.glyph[0] != '\x1b' && other.at.row == star.at.row &&
          other.at.col == star.at.col + 1)
        faults += where + " has '" + other.glyph + "' written after it\n";
  }
  if (stars == 0) faults += "no star was drawn\n";
  return faults;
}

const std::string kToAnswerEnd = "nn0.8.\r0.6.\r0.4.\r1.0.\r0.9.\r0.5.\rpemo.\r";

// Ctrl-L at the title (its star on row 7) and at the end of the answer
// input (three stars at the start of the key lines).
TEST(Redraw, StarsSurviveOnATerminalThatDrawsThemWide) {
  for (const std::string& keys : {std::string(), kToAnswerEnd}) {
    SCOPED_TRACE(keys.empty() ? "at the title" : "at the end of the answer input");
    const std::string shown = rdtest::runSession(keys).untilWait;
    const std::string redraw = rdtest::runSession(keys + "\x0c").untilWait.substr(shown.size());
    EXPECT_EQ(starFaults(shown, redraw), "") << rdtest::printable(redraw);
  }
}

// The same after a continue and after a window change, from the program on
// a pseudo-terminal.
TEST(Redraw, StarsSurviveAContinueAndAWindowChange) {
  struct Case {
    const char* why;
    std::string keys;
    std::function<void(rdtest::PtySession&)> redrawn;
  };
  const auto continued = [](rdtest::PtySession& s) { s.sendSignal(SIGCONT); };
  const auto widened = [](rdtest::PtySession& s) { s.resize(25, 100); };
  const Case cases[] = {
      {"a continue at the title", "", continued},
      {"a window change at the title", "", widened},
      {"a continue at the end of the answer input", kToAnswerEnd, continued},
      {"a window change at the end of the answer input", kToAnswerEnd, widened},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    rdtest::PtySession s;
    ASSERT_TRUE(s.waitForOutput("☆")) << s.describe();
    s.send(c.keys);
    ASSERT_TRUE(s.waitForText(c.keys.empty() ? "問診" : "ﾌｧｼﾞｲ解析に進みます")) << s.describe();
    s.readFor(rdtest::PtySession::Duration(200));
    const std::string shown = s.output();
    c.redrawn(s);
    ASSERT_TRUE(s.waitForOutput("\x1b[2J", shown.size())) << s.describe();
    s.readFor(rdtest::PtySession::Duration(200));
    const std::string redraw = s.output().substr(shown.size());
    EXPECT_EQ(starFaults(shown, redraw), "") << rdtest::printable(redraw);
  }
}

}  // namespace
