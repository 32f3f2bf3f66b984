/*
 * Draws the closing line over the screen as it stands, without clearing, and reads a term.
 */
#include "screens/fixed_screens.hpp"
#include "screens/screen_texts.hpp"

namespace retinadiag {

Term showClosingMenu(ConsoleIo& io) {
  Console& c = io.console;
  c.moveCursor(23, 5);
  c.setAttributes(kYellowBackground);
  c.writeText(kClosingMenuText);
  // The yellow background is still set, so the typed entry is echoed on it.
  return io.readTerm();
}

}  // namespace retinadiag
