// Keyboard: single keys for the screens' choices, and the line editor through
// which readTerm gets its lines. Both echo what is typed themselves, so a
// session replayed from a pipe or file shows just what the typed one showed.
// Only printable glyphs, Enter, TAB, BS and BEL are ever echoed. Ctrl-L at a
// key wait or in a line draws the screen again and is kept nowhere; so does
// the terminal's word that the screen is to be drawn again. The echoes reach
// the terminal through the keys' source, which sends the screen before it
// reads (ScreenBeforeKeys).
#pragma once

#include <vector>

#include "services/console/console.hpp"
#include "services/console/screen_picture.hpp"
#include "services/reader/keyboard_line.hpp"
#include "services/terminal/key_decoder.hpp"

namespace retinadiag {

class Keyboard : public LineEditor {
 public:
  Keyboard(KeyDecoder& keys, ScreenPicture& screen)
      : keys_(keys), screen_(screen), console_(screen) {}
  Keyboard(const Keyboard&) = delete;

  // The next visible key: first from the bytes left in the line, else from
  // the keyboard, echoed. Blanks and control keys are skipped (the keyboard's
  // are echoed where they are Enter, space, TAB, BS or BEL). Returns the
  // byte, the lead byte for a two-byte glyph. Throws AbortExit on a keyboard
  // break or at the end of the input.
  int readKey(KeyboardLine& line);

  void readLine(KeyboardLine& line) override;
  // As made: the input not ended, no key kept.
  void reset() {
    ended_ = false;
    echoed_.clear();
  }

 private:
  // A key kept in the line being edited, and where its echo stands.
  struct Echoed {
    GlyphBytes glyph;  // its Shift-JIS bytes, or a TAB
    ScreenCell cell;   // a glyph's first cell; for a TAB the cursor before it
    int width;         // columns to blank when it is erased; 0 for a TAB
  };

  // As the terminal asks, after a continue or a window change: told its
  // height first where it changed (0: the same).
  void drawAgain(int rows);
  void echo(GlyphBytes glyph);
  void eraseLast(KeyboardLine& line);
  void moveTo(ScreenCell cell);

  KeyDecoder& keys_;
  ScreenPicture& screen_;
  Console console_;
  bool ended_ = false;
  // The keys of the line being edited, as they were echoed; kept from one
  // line to the next so that typing allocates nothing.
  std::vector<Echoed> echoed_;
};

}  // namespace retinadiag
