// ConsoleStack: the console services wired over a terminal's two sides, from
// the top down: the console draws into the screen picture, the picture hands
// what to send to the writer, the writer converts it for the terminal; keys
// come up through the key decoder and the keyboard, the screen drawn so far
// sent before each read of them. One wiring for the
// program, the in-process runs, the tests and the benchmarks.
#pragma once

#include "services/console/console.hpp"
#include "services/console/console_io.hpp"
#include "services/console/keyboard.hpp"
#include "services/console/screen_picture.hpp"
#include "services/encoding/byte_sink.hpp"
#include "services/encoding/encoding.hpp"
#include "services/terminal/key_decoder.hpp"
#include "services/terminal/screen_before_keys.hpp"
#include "services/terminal/screen_writer.hpp"

namespace retinadiag {

// What a terminal offers the console: its keys, where its output goes, its
// encoding and height, and whether colours are wanted.
struct TerminalSides {
  ByteSource& keys;
  ByteSink& output;
  TerminalEncoding encoding = TerminalEncoding::Utf8;
  int rows = ScreenPicture::kRows;
  Colours colours = Colours::Shown;
};

// KeyboardType lets a harness watch the line editor.
template <class KeyboardType = Keyboard>
class ConsoleStack {
 public:
  explicit ConsoleStack(const TerminalSides& terminal)
      : writer_(terminal.output, terminal.encoding),
        picture_(writer_, terminal.encoding, terminal.rows),
        screenFirst_(terminal.keys, writer_),
        keys_(screenFirst_, terminal.encoding),
        keyboard_(keys_, picture_),
        console_(picture_, terminal.colours),
        io_{console_, keyboard_, {}} {}
  // Its parts point at each other.
  ConsoleStack(const ConsoleStack&) = delete;

  ConsoleIo& io() { return io_; }
  // As made, for a program run again in the same process; what was learnt
  // of the texts drawn is kept.
  void reset() {
    picture_.reset();
    keys_.reset();
    keyboard_.reset();
    io_.line = {};
  }

 private:
  ScreenWriter writer_;
  ScreenPicture picture_;
  ScreenBeforeKeys screenFirst_;
  KeyDecoder keys_;
  KeyboardType keyboard_;
  Console console_;
  ConsoleIo io_;
};

}  // namespace retinadiag
