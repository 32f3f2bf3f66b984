// PosixTerminal: standard input and output of the process, the terminal's
// settings and the signals that concern them.
//
// When standard input is a terminal it is put in raw mode (TCSANOW, so
// type-ahead is kept): no canonical input, no echo, no signal keys (Ctrl-C
// arrives as byte 3, Ctrl-Z as byte 26), no output post-processing. The
// settings it found are put back on every way out: restore(), the end of the
// object, SIGTERM, SIGHUP and SIGQUIT, a crash signal, a stop by SIGTSTP (raw
// mode comes back on SIGCONT) and a closed output. Where the terminal itself
// ends or stops the program (those signals, a crash) it first sends the bytes
// given to leaveWith(). SIGINT from outside is a keyboard break. After a
// continue (SIGCONT), and after SIGWINCH when the window is large enough for
// the screens, a read gives no byte and the word that the screen is to be
// drawn again on a terminal output (the keyboard draws it). The handlers
// only record the signal; read() and write() act on it. A signal that was
// ignored at start stays ignored.
//
// The terminal is shared with the shell: its settings are touched and the
// screen is drawn only while the program's process group is the terminal's
// foreground group. Started or continued in the background, the program is
// stopped by SIGTTOU, as the kernel stops background jobs, until `fg`.
// A window too small for the screens says so (the size found and needed)
// and keys wait until it is large enough; the screen is then drawn again.
//
// What is written is held in one buffer and sent in one write(2) when the
// program is about to wait for input (a read that would block), when the
// buffer is full, and on every way out above, before the settings go back.
// Once an ending signal has come, what is held is sent for a second at most:
// a terminal that reads nothing cannot keep the program from ending.
//
// SIGTTOU is blocked around every change of the settings made in the
// foreground: a job continued before its shell has handed it the terminal
// would otherwise be stopped again there, where nobody continues it.
#pragma once

#include <termios.h>

#include <optional>
#include <stdexcept>
#include <string_view>

#include "services/encoding/byte_sink.hpp"
#include "services/terminal/key_decoder.hpp"
#include "services/terminal/terminal_size.hpp"

namespace retinadiag {

// The terminal cannot be set up, or the output cannot be written.
class TerminalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A signal that ends the program (SIGTERM, SIGHUP, SIGQUIT, or SIGPIPE for an
// output nobody reads). Thrown once the terminal is restored; the top of the
// program lets the signal end the process with endBySignal().
struct EndedBySignal {
  int signal;
};

// The signal's own action, as if no handler had been installed.
[[noreturn]] void endBySignal(int signal);

class PosixTerminal : public ByteSource, public ByteSink {
 public:
  // Throws TerminalError when a signal's handler cannot be installed.
  PosixTerminal();
  ~PosixTerminal() override;
  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;

  // Raw mode on a terminal input; nothing for a pipe or file. Throws
  // TerminalError when the terminal refuses it.
  void enterRawMode();
  // What is held sent, then the settings found at start. Throws
  // TerminalError when the terminal refuses them.
  void restore();
  // At most 15 bytes sent after the last output when a signal ends or stops
  // the program.
  void leaveWith(std::string_view bytes);

  // Throws AbortExit on SIGINT, EndedBySignal on a signal that ends. Gives
  // no byte, and the screen to be drawn again, after a continue and after
  // the window changed to a size the screens fit in.
  std::size_t read(char* buffer, std::size_t size) override;
  Redraw takeRedraw() override;
  // Holds the bytes; sends what is held first when they do not fit.
  void write(std::string_view bytes) override;
  // Sends what is held. Throws EndedBySignal or TerminalError when nobody
  // reads the output.
  void flush();

 private:
  enum class Waited { Input, Signal, Failed };

  void actOnSignals();
  void endIfAsked();
  void suspend();
  void takeForeground();
  void applyRawMode();
  bool putBackSettings();
  [[noreturn]] void endBy(int signal);
  void takeWindowSize();
  void showTooSmall();
  Waited wait(bool forInput);

  bool inputIsTerminal_ = false;
  bool raw_ = false;
  // A reader gone ends the program by SIGPIPE, unless it was ignored at start.
  bool endByPipeSignal_ = true;
  termios saved_{};
  Redraw redraw_;                         // the screen to be drawn again, with a new height or 0
  std::optional<TerminalSize> tooSmall_;  // a window the screens do not fit in
  bool tooSmallShown_ = false;            // ... and the window says so
};

}  // namespace retinadiag
