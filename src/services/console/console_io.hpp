// ConsoleIo: what a screen works with: the console operations, the two kinds
// of input and the keyboard line they share.
#pragma once

#include "services/console/console.hpp"
#include "services/console/keyboard.hpp"
#include "services/reader/entry_reader.hpp"
#include "services/reader/keyboard_line.hpp"

namespace retinadiag {

struct ConsoleIo {
  Console& console;
  Keyboard& keyboard;
  KeyboardLine line;

  int readKey() { return keyboard.readKey(line); }
  Term readTerm() { return retinadiag::readTerm(line, keyboard, console); }
};

}  // namespace retinadiag
