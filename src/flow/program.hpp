// runProgram: the questionnaire from its title screen to its end.
#pragma once

#include <cstdlib>

#include "services/console/console_io.hpp"
#include "services/text_file/text_file.hpp"

namespace retinadiag {

// Runs the main loop until the closing menu is answered with anything but n,
// or until the abort exit (a keyboard break, the end of the input at a key
// wait, a store out of room, memory running out). Returns the exit code, which is 0.
int runProgram(ConsoleIo& io, const Wording& wording);

// The common convention: NO_COLOR set and not empty asks for no colours.
inline Colours coloursAsked() {
  const char* noColour = std::getenv("NO_COLOR");
  return noColour != nullptr && *noColour != '\0' ? Colours::Hidden : Colours::Shown;
}

}  // namespace retinadiag
