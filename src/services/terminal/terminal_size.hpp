// The size of the terminal on standard output, and the smallest one the
// screens fit in: 80 columns by 24 rows. A whole pass writes rows 1 to 24
// only; the 25th row of the designed console is reached by nothing but a
// reader message at the closing line, which then scrolls.
#pragma once

#include <optional>

namespace retinadiag {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

inline constexpr TerminalSize kSmallestTerminal{80, 24};

inline bool largeEnough(TerminalSize size) {
  return size.columns >= kSmallestTerminal.columns && size.rows >= kSmallestTerminal.rows;
}

// Asked with TIOCGWINSZ, never by a cursor query (a replayed session would
// not answer it). Nothing when standard output is no terminal or the
// terminal does not know its size.
std::optional<TerminalSize> outputTerminalSize();

// Standard output is a terminal (not a pipe or file).
bool outputIsTerminal();

}  // namespace retinadiag
