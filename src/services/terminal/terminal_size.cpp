/*
 * Asks the kernel afresh at each call, keeping nothing, so a caller acting on SIGWINCH gets the
 * new size.
 */
#include "services/terminal/terminal_size.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

namespace retinadiag {

std::optional<TerminalSize> outputTerminalSize() {
  winsize size{};
  if (!outputIsTerminal() || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return std::nullopt;
  // Passed on, 80 by 0 would count as too small and keep PosixTerminal::read() waiting.
  if (size.ws_col == 0 || size.ws_row == 0) return std::nullopt;
  return TerminalSize{size.ws_col, size.ws_row};
}

bool outputIsTerminal() {
  return isatty(STDOUT_FILENO) == 1;
}

}  // namespace retinadiag
