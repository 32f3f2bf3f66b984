// The program as started by its page in a browser: the built-in texts file,
// the page's terminal, and then the questionnaire.
#pragma once

namespace retinadiag {

// Runs the questionnaire on the page's terminal and tells the page when it
// has ended. Returns the exit status: 0 after the questionnaire, 1 when it
// cannot start (the texts file, a C library failure), said on the terminal.
int startInPage();

}  // namespace retinadiag
