// The program as started from a shell: its arguments, its text file, the
// terminal, and then the questionnaire.
#pragma once

namespace retinadiag {

// Returns the exit status: 0 after the questionnaire (and for --help and
// --version), 1 when it cannot start (text file, terminal size), 2 for a
// wrong argument.
int startFromCommandLine(int argc, char** argv);

}  // namespace retinadiag
