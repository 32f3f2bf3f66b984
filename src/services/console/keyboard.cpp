#include "services/console/keyboard.hpp"

#include "services/terminal/abort_exit.hpp"

namespace retinadiag {
namespace {

constexpr unsigned char kKeyboardBreak = 3;
// Ctrl-L: the screen drawn again as it stands.
constexpr unsigned char kRedrawKey = 0x0C;

// Bytes of the line that readKey passes over: blanks and controls. The line
// holds nothing else that starts no glyph: the editor keeps only glyphs, TAB
// and the end-of-input byte, and a two-byte glyph is passed as a whole.
bool skippedByKeyWait(unsigned char b) {
  return b <= ' ';
}

}  // namespace

int Keyboard::readKey(KeyboardLine& line) {
  while (!line.exhausted()) {
    const std::size_t at = line.next;
    line.next += glyphLength(line.bytes, at);
    const auto b = static_cast<unsigned char>(line.bytes[at]);
    if (!skippedByKeyWait(b)) return b;
  }
  for (;;) {
    Key key = keys_.next();
    switch (key.kind) {
      case Key::Kind::End:
        throw AbortExit{};
      case Key::Kind::Enter:
        console_.putChar('\r');
        break;
      case Key::Kind::Control:
        if (key.byte == kKeyboardBreak) throw AbortExit{};
        if (key.byte == kRedrawKey) drawAgain(0);
        if (key.byte == '\t' || key.byte == '\b' || key.byte == '\a')
          console_.putChar(static_cast<char>(key.byte));
        break;
      case Key::Kind::Glyph:
        console_.writeMade(key.glyph.view());
        if (key.glyph.view() != " ") return static_cast<unsigned char>(key.glyph.bytes[0]);
        break;
      case Key::Kind::Redraw:
        drawAgain(key.rows);
        break;
      case Key::Kind::Sequence:
      case Key::Kind::Invalid:
        break;
    }
  }
}

void Keyboard::readLine(KeyboardLine& line) {
  line.bytes.clear();
  line.next = 0;
  echoed_.clear();
  while (!ended_) {
    Key key = keys_.next();
    if (key.kind == Key::Kind::End) {
      ended_ = true;
      line.bytes += kEndOfInputByte;
      break;
    }
    if (key.kind == Key::Kind::Enter) break;
    if (key.kind == Key::Kind::Redraw) {
      drawAgain(key.rows);
      continue;
    }
    if (key.kind == Key::Kind::Control) {
      if (key.byte == kKeyboardBreak) throw AbortExit{};
      if (key.byte == kEndOfInputByte) {
        line.bytes += kEndOfInputByte;
        break;
      }
      if (key.byte == '\b' || key.byte == 0x7F) {
        eraseLast(line);
        continue;
      }
      if (key.byte == kRedrawKey) drawAgain(0);
      if (key.byte != '\t') continue;
      key.glyph = {{'\t'}, 1};
    } else if (key.kind == Key::Kind::Invalid) {
      console_.putChar(kBell);
      continue;
    } else if (key.kind != Key::Kind::Glyph) {
      continue;
    }
    if (line.bytes.size() + key.glyph.size > kKeyboardLineLimit) {
      console_.putChar(kBell);
      continue;
    }
    line.bytes += key.glyph.view();
    echo(key.glyph);
  }
  if (ended_ && line.bytes.empty()) line.bytes += kEndOfInputByte;
  // The console answers Enter with CR; the LF brings the cursor to the next row.
  console_.newLine();
  line.bytes += "\r\n";
}

void Keyboard::drawAgain(int rows) {
  if (rows != 0) screen_.resize(rows);
  screen_.redraw();
}

// Each field on its own: the places were just stored, field by field.
void Keyboard::echo(GlyphBytes glyph) {
  const ScreenCell before = screen_.cursor();
  console_.writeMade(glyph.view());
  Echoed& echoed = echoed_.emplace_back();
  echoed.glyph = glyph;
  if (glyph.view() == "\t") {
    echoed.cell = before;
    echoed.width = 0;
    return;
  }
  const PlacedGlyph& placed = screen_.lastGlyph();
  echoed.cell.row = placed.cell.row;
  echoed.cell.column = placed.cell.column;
  echoed.width = placed.width;
}

// BS does not cross rows, and cannot bring back a wrap that the terminal
// keeps pending after column 80; so blank the glyph's cells by position, then
// echo the key before it again, which leaves the cursor just as typing it did.
void Keyboard::eraseLast(KeyboardLine& line) {
  if (echoed_.empty()) return;
  Echoed last = echoed_.back();
  echoed_.pop_back();
  line.bytes.resize(line.bytes.size() - last.glyph.size);
  if (last.width > 0) {
    moveTo(last.cell);
    console_.writeSpaces(last.width);
  }
  if (echoed_.empty()) {
    moveTo(last.cell);
    return;
  }
  Echoed previous = echoed_.back();
  moveTo(previous.cell);
  console_.writeMade(previous.glyph.view());
}

void Keyboard::moveTo(ScreenCell cell) {
  long row = cell.row - screen_.scrolledRows();
  console_.moveCursor(row < 1 ? 1 : static_cast<int>(row), cell.column);
}

}  // namespace retinadiag
