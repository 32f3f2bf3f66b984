// PosixTerminal: standard input and output of the process, the terminal's
// settings and the signals that concern them.
//
// When standard input is a terminal it is put in raw mode (TCSANOW, so
// type-ahead is kept): no canonical input, no echo, no signal keys (Ctrl-C
// arrives as byte 3, Ctrl-Z as byte 26), no output post-processing. The
// settings it found are put back on every way out: restore(), the end of the
// object, SIGTERM, SIGHUP and SIGQUIT (then the process ends by that signal),
// a crash signal, a stop by SIGTSTP (raw mode comes back on SIGCONT) and a
// closed output. SIGINT from outside is a keyboard break. The handlers only
// record the signal; read() and write() act on it. A signal that was ignored
// at start stays ignored.
//
// What is written is held in one buffer and sent in one write(2) when the
// program is about to wait for input (a read that would block), when the
// buffer is full, and on every way out above, before the settings go back.
#pragma once

#include <termios.h>

#include "services/terminal/key_decoder.hpp"
#include "services/terminal/screen_writer.hpp"

namespace retinadiag {

class PosixTerminal : public ByteSource, public ByteSink {
 public:
  PosixTerminal();
  ~PosixTerminal() override;
  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;

  // Raw mode on a terminal input; nothing for a pipe or file.
  void enterRawMode();
  // What is held sent, then the settings found at start.
  void restore();
  // The screen whose attributes are brought back after a stop.
  void attach(const ScreenWriter& screen) { screen_ = &screen; }

  // Throws AbortExit on SIGINT.
  std::size_t read(char* buffer, std::size_t size) override;
  // Holds the bytes; sends what is held first when they do not fit.
  void write(std::string_view bytes) override;
  // Sends what is held.
  void flush();

 private:
  void actOnSignals();
  void suspend();
  void applyRawMode();
  void putBackSettings();
  void writeRaw(std::string_view bytes);

  bool inputIsTerminal_ = false;
  bool raw_ = false;
  // A reader gone ends the program by SIGPIPE, unless it was ignored at start.
  bool endByPipeSignal_ = true;
  termios saved_{};
  const ScreenWriter* screen_ = nullptr;
};

}  // namespace retinadiag
