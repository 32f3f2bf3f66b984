// The screen as the respondent sees it while the program, run in process
// with the given short texts, waits for the key after the given ones.
#pragma once

#include <string_view>

#include "in_process/in_process.hpp"
#include "support/vterm_screen.hpp"

namespace rdtest {

inline VtermScreen waitingScreen(std::string_view keys,
                                 const retinadiag::Wording& wording = sourceWording()) {
  VtermScreen screen;
  screen.feed(runSession(keys, retinadiag::TerminalEncoding::Utf8, 4096, wording).untilWait);
  return screen;
}

}  // namespace rdtest
