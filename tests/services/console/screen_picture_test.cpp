// The picture of the screen: its cursor kept in step with a real terminal,
// and the screen drawn again from it (Ctrl-L) equal, cell for cell, to the
// screen it was drawn from.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "in_process/in_process.hpp"
#include "services/console/screen_picture.hpp"
#include "services/terminal/abort_exit.hpp"
#include "services/terminal/screen_writer.hpp"
#include "support/program_run.hpp"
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

  // Returns what reached the terminal.
  std::string send(std::string_view bytes) {
    picture.send(bytes);
    picture.flush();
    std::string sent = out.bytes();
    screen.feed(sent);
    out.clear();
    return sent;
  }

  CollectedOutput out;
  ScreenWriter writer;
  ScreenPicture picture;
  VtermScreen screen;
};

// The cursor of the picture against libvterm, over every kind of step the
// program sends: glyphs of both widths, the star, the wrap at column 80,
// TAB, BS, CR LF, cursor movements, line deletion and scrolling at the
// bottom.
TEST(ScreenPicture, CursorFollowsTheTerminal) {
  const std::vector<std::string> steps = {
      toShiftJis("ｱ網"),
      std::string(76, 'x'),
      toShiftJis("膜"),  // cannot start in column 80: goes to the next row
      "\t",
      "ab\b",
      "\x1b[3;79H" + toShiftJis("☆"),  // would end in column 80: the next row
      "\x1b[10;79H",
      "yz",  // wrap left pending
      "\r\n",
      "\x1b[5A",
      "\x1b[8M",
      "\x1b[25;1H\r\n\r\nq",
      "\x1b[2J\x1b[H",
  };
  Drawn d;
  for (const std::string& step : steps) {
    SCOPED_TRACE(rdtest::printable(step));
    d.send(step);
    ScreenCell cursor = d.picture.cursor();
    EXPECT_EQ(cursor.row - d.picture.scrolledRows(), d.screen.cursor().row);
    EXPECT_EQ(cursor.column, d.screen.cursor().col);
  }
  EXPECT_EQ(d.picture.scrolledRows(), 2);
}

// Drawn again on a terminal that shows nothing yet, the picture gives the
// screen it was taken from: so nothing of it rests on what the terminal
// still shows.
TEST(ScreenPicture, RedrawOnAFreshTerminalShowsTheSameScreen) {
  const std::string yellowBackground = "\x1b[43m";
  struct Case {
    const char* why;
    std::string bytes;
  };
  const Case cases[] = {
      {"text in colours, blinking and not, and the attribute in force",
       "\x1b[2J\x1b[H\x1b[5;36mab\x1b[0m\r\n\x1b[33m" + toShiftJis("網膜") + "\x1b[5;35m0.7"},
      {"attributes add up until they are turned off", "\x1b[43mx\x1b[5;35my\x1b[0mz\x1b[32m"},
      {"clearing fills the screen with the background in force",
       yellowBackground + "\x1b[2J\x1b[H\x1b[0mtitle"},
      {"deleting lines brings up blank rows in the colours in force",
       "\x1b[3;1Hone\r\ntwo\x1b[44m\x1b[3;1H\x1b[1M\x1b[0m"},
      {"scrolling at the bottom row", "\x1b[24;1Hlast\r\n\r\nbelow"},
      {"a wrap left pending after column 80", "\x1b[7;75H" + std::string(6, 'w')},
      {"a two-column glyph that ends the row leaves the wrap pending",
       "\x1b[7;79H" + toShiftJis("網")},
      {"the star takes one column and keeps what the next one showed",
       yellowBackground + "\x1b[2J\x1b[H\x1b[0m\x1b[7;6H" + toShiftJis("☆　次")},
      {"TAB and BS move without drawing", "a\tb\bc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Drawn d;
    d.send(c.bytes);
    d.picture.redraw();
    VtermScreen fresh;
    fresh.feed(d.out.bytes());
    d.out.clear();
    std::optional<std::string> differs = firstDifference(d.screen, fresh);
    EXPECT_FALSE(differs) << *differs << "\n"
                          << d.screen.dump() << fresh.dump() << rdtest::printable(d.out.bytes());
    // The attributes in force and a pending wrap come back too: the next
    // glyph is drawn in them, where it would have been.
    fresh.feed(d.send("Q"));
    differs = firstDifference(d.screen, fresh);
    EXPECT_FALSE(differs) << "after the next glyph: " << *differs;
  }
}

// A long text is taken in once and then drawn into the picture and sent
// from what was kept. Sent whole, from the same place, it must leave the
// picture and reach the terminal as the same text sent a byte at a time (too
// short to be kept) does, wherever the cursor stands.
TEST(ScreenPicture, KeptTextDoesWhatGlyphByGlyphDoes) {
  const std::string text = toShiftJis("網膜ｷｰ abc\r\n☆　次の") + "\x80\x1b[5;35m" +
                           toShiftJis("問診の内容は次の通りです。") + "\x1b[0m\tz\x1b[2M";
  struct Case {
    const char* why;
    std::string before;  // sent first, a byte at a time
    std::string text;
  } cases[] = {
      {"from column 1, every run fits", "", text},
      {"from column 60 the first run wraps", "\x1b[3;60H", text},
      {"after a glyph in column 80 the wrap is pending", "\x1b[3;80Hx", text},
      {"a pending wrap before a run of one column", "\x1b[3;80Hx", "z\r\n" + text},
      {"at the bottom row, where the line feed scrolls", "\x1b[25;1H", text},
      {"ending in a two-column glyph", "\x1b[4;10H", text + toShiftJis("網膜")},
      {"a lead byte at the end waits for the next send", "",
       text + std::string(20, 'y') + toShiftJis("網").substr(0, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Drawn whole, single;
    std::string kept, byByte;  // what reached the terminal
    for (char b : c.before) {
      whole.send(std::string_view(&b, 1));
      single.send(std::string_view(&b, 1));
    }
    // Twice from one place: taken in, then as kept.
    for (int time = 0; time < 2; ++time) {
      kept += whole.send(c.text);
      for (char b : c.text) byByte += single.send(std::string_view(&b, 1));
      EXPECT_EQ(rdtest::printable(kept), rdtest::printable(byByte));
      EXPECT_EQ(whole.picture.cursor().row, single.picture.cursor().row);
      EXPECT_EQ(whole.picture.cursor().column, single.picture.cursor().column);
      EXPECT_EQ(whole.picture.lastGlyphCell().column, single.picture.lastGlyphCell().column);
      EXPECT_EQ(whole.picture.lastGlyphWidth(), single.picture.lastGlyphWidth());
    }
    kept += whole.send(toShiftJis("網").substr(1));
    byByte += single.send(toShiftJis("網").substr(1));
    EXPECT_EQ(rdtest::printable(kept), rdtest::printable(byByte));
    whole.picture.redraw();
    single.picture.redraw();
    EXPECT_EQ(rdtest::printable(whole.out.bytes()), rdtest::printable(single.out.bytes()));
  }
}

// Short sends are held until the flush, or until a longer text comes, which
// they then go before; the redraw takes in what is held first.
TEST(ScreenPicture, HoldsShortSendsUntilTheFlushOrALongerText) {
  Drawn d;
  d.picture.send("\x1b[2J\x1b[H");
  d.picture.send(toShiftJis("網膜"));
  EXPECT_EQ(d.out.bytes(), "");
  const std::string text = toShiftJis("問診の内容は次の通りです。よく読んで");
  d.picture.send(text);
  EXPECT_EQ(d.out.bytes(), "\x1b[2J\x1b[H網膜問診の内容は次の通りです。よく読んで");
  d.picture.send("\r\n");
  d.picture.send(toShiftJis("次"));
  EXPECT_EQ(d.picture.cursor().row, 1);
  d.picture.redraw();
  VtermScreen fresh;
  fresh.feed(d.out.bytes());
  EXPECT_EQ(fresh.rowText(1), "網膜問診の内容は次の通りです。よく読んで");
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
  picture.send("\x1b[2J\x1b[H");
  picture.send("ab");
  EXPECT_THROW(picture.flush(), AbortExit);
  picture.send("cd");
  picture.flush();
  EXPECT_EQ(out.bytes_, "cd");
}

// What the picture adds to the bytes on their way to the terminal, on a
// UTF-8 terminal: after the star the cursor must stand two columns on,
// however wide the terminal draws it; where the star would end in column 80
// (one kind of terminal would then keep a wrap pending, the other not) or
// start there, it starts the next row instead. A wrap is sent as CR LF, and
// deleting lines is followed by CR.
TEST(ScreenPicture, TerminalGetsTheWrapsAndMovesItNeeds) {
  struct Case {
    const char* why;
    std::string before;  // sent first
    std::vector<std::string> sends;
    std::string after;  // what the terminal gets of the sends
  };
  const Case cases[] = {
      {"a star inside the row", "\x1b[1;6H", {toShiftJis("☆")}, "\xe2\x98\x86\x1b[8G"},
      {"a star ending in column 80", "\x1b[1;79H", {toShiftJis("☆")}, "\r\n\xe2\x98\x86\x1b[3G"},
      {"a star starting in column 80", "\x1b[1;80H", {toShiftJis("☆")}, "\r\n\xe2\x98\x86\x1b[3G"},
      {"a glyph after a wrap left pending", "\x1b[2;80Hx", {"y"}, "\r\ny"},
      {"a two-column glyph cannot start in column 80", "\x1b[2;80H", {toShiftJis("網")}, "\r\n網"},
      {"a lead byte at the end waits for its trail byte",
       "\x1b[2;80H",
       {toShiftJis("網").substr(0, 1), toShiftJis("網").substr(1)},
       "\r\n網"},
      {"deleting lines returns to column 1", "\x1b[3;5H", {"\x1b[2M"}, "\x1b[2M\r"},
      {"ESC sent alone, then the rest of its sequence", "\x1b[3;5H", {"\x1b", "[8M"}, "\x1b[8M\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Drawn d;
    d.send(c.before);
    std::string sent;
    for (const std::string& bytes : c.sends) sent += d.send(bytes);
    EXPECT_EQ(rdtest::printable(sent), rdtest::printable(c.after));
  }
}

// A text whose bytes change in place is taken in anew.
TEST(ScreenPicture, TextChangedInPlaceIsTakenInAnew) {
  Drawn d;
  std::string text = toShiftJis("視力差位で眼鏡を望む度合いは？両眼の視力差");
  d.send(text);
  d.send("\r\n");
  text.replace(0, 2, toShiftJis("網"));
  d.send(text);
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
