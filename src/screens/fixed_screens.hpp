// The fixed screens: each draws itself and returns the key that was read.
#pragma once

#include "services/console/console_io.hpp"

namespace retinadiag {

// Instruction box and first prompt; the key is echoed in yellow.
int showTitleScreen(ConsoleIo& io);

// Blinking big title and the box of the six questions.
int showQuestionScreen(ConsoleIo& io);

// The closing line on the yellow background, and the entry that answers it.
Term showClosingMenu(ConsoleIo& io);

}  // namespace retinadiag
