// PageTerminal: the terminal of the browser edition, an xterm.js terminal on
// the page that runs the program.
//
// What is written goes to the page at once, already UTF-8: the screen's
// writer holds it until the program reads keys, so a wait's output comes in
// one piece. The page writes it into its terminal. Keys come from the page
// as the UTF-8 bytes its terminal gives for them. The window is 80x25 and
// never changes; there are no terminal settings and no signals: Ctrl-C
// arrives as byte 3, as from a terminal in raw mode.
//
// The page provides three functions on the module object: show(bytes) takes
// a Uint8Array of output, awaitKeys(most) resolves to a Uint8Array of 1 to
// `most` typed bytes, ended(status) is told that the program has ended.
#pragma once

#include <cstddef>
#include <string_view>

#include "services/encoding/byte_sink.hpp"
#include "services/terminal/key_decoder.hpp"

namespace retinadiag {

class PageTerminal : public ByteSource, public ByteSink {
 public:
  static constexpr int kRows = 25;

  // Waits for keys; never 0: the page's keyboard does not end.
  std::size_t read(char* buffer, std::size_t size) override;
  void write(std::string_view bytes) override;
  // Tells the page that the program has ended with `status`.
  void end(int status);
};

}  // namespace retinadiag
