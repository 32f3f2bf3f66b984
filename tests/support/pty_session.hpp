// PtySession: a program running under a real pseudo-terminal, for tests of
// raw mode, keys, signals and terminal restoration.
//
// The session keeps its own descriptor of the pty's slave side open for its
// whole life. So the terminal settings stay readable after the program has
// ended, and the end of the program is learnt from waitpid, never from EIO
// on the master (which would race with output still in the pty).
//
// The child is the leader of a new session with the pty as its controlling
// terminal, like a login shell. Its process group is therefore orphaned: the
// kernel discards SIGTSTP, SIGTTIN and SIGTTOU that would stop it. To test
// stopping, run the program under jobControlShell().
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/program_run.hpp"
#include "support/vterm_screen.hpp"

namespace rdtest {

// defaultEnvironment() plus TERM=xterm-256color.
Environment ptyEnvironment();

struct PtyOptions {
  std::vector<std::string> argv{RETINADIAG_BINARY};
  Environment env = ptyEnvironment();
  int rows = 25;
  int cols = 80;
  std::vector<int> ignoredSignals;  // set to SIG_IGN before exec, as nohup does
  bool feedScreen = true;           // false for output that is not UTF-8
};

// argv run by bash with job control on ("set -m"), so the program gets a
// process group of its own in the foreground and can really be stopped.
// bash prints "Stopped" when it stops, then waits for a line on the terminal
// (send "\r") and resumes it with fg; bash ends with the program's status.
std::vector<std::string> jobControlShell(std::vector<std::string> argv);

// A user's interactive bash: no start files, no line editing (so it leaves
// the terminal's settings as they are), prompt "$ ". Type a command line
// with send("...\r"); a job stopped by SIGTSTP is reported "Stopped" and
// comes back with send("fg\r"), as often as needed.
PtyOptions interactiveShell();

// A user's interactive sh (dash), job control on, prompt "$ ": `cmd &`
// starts a background job, `fg` and `bg` move jobs, as a user types them.
PtyOptions interactiveSh();

class PtySession {
 public:
  using Duration = std::chrono::milliseconds;
  enum class Target { Child, ForegroundGroup };

  // Throws std::runtime_error if the pty cannot be made or argv[0] run.
  explicit PtySession(PtyOptions options = {});
  ~PtySession();  // kills the child with SIGKILL if it is still running
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Types bytes at the terminal.
  void send(std::string_view bytes);

  // Gives the terminal a new size, as a window does: the kernel sends
  // SIGWINCH to the foreground process group. The screen() stays 80x25.
  void resize(int rows, int cols);

  // Reads output for the whole duration (or until the child has ended and
  // the pty is empty).
  void readFor(Duration duration);

  // Reads output until ready() holds; false on timeout, or when the child
  // has ended and its last output did not make ready() hold.
  [[nodiscard]] bool waitFor(const std::function<bool()>& ready,
                             Duration timeout = Duration(10000));
  // ... until the raw output from byte offset `from` contains bytes.
  [[nodiscard]] bool waitForOutput(std::string_view bytes, std::size_t from = 0,
                                   Duration timeout = Duration(10000));
  // ... until the screen shows text within one row.
  [[nodiscard]] bool waitForText(std::string_view text, Duration timeout = Duration(10000));

  // Everything the program wrote so far, raw.
  const std::string& output() const { return output_; }
  VtermScreen& screen() { return screen_; }

  // Child: kill(pid). ForegroundGroup: the terminal's foreground process
  // group, as the line discipline does for Ctrl-C when ISIG is on.
  void sendSignal(int sig, Target target = Target::Child);

  // Waits for the child to end, reading its output meanwhile; on timeout
  // kills it (status.timedOut). Later calls return the same status.
  ExitStatus wait(Duration timeout = Duration(10000));
  // The same without reading the master: a terminal that reads nothing.
  ExitStatus waitUnread(Duration timeout);
  bool running();

  // `stty -g` run on the pty's slave side: exact, comparable strings.
  // initialSttySettings() was taken before the child started.
  std::string sttySettings() const;
  const std::string& initialSttySettings() const { return initialStty_; }
  // `stty -a`, readable, for failure messages.
  std::string sttyDescription() const;

  pid_t pid() const { return pid_; }

  // Status, screen dump and the tail of the raw output.
  std::string describe() const;

 private:
  bool pumpOnce(int timeout_ms);  // one poll + read + feed; true if bytes came
  void drain();                   // reads what the pty holds now
  void reap(bool block);
  std::string runStty(const char* flag) const;

  PtyOptions options_;
  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  ExitStatus status_;
  std::string output_;
  std::string initialStty_;
  VtermScreen screen_;
};

}  // namespace rdtest
