// Running the built program (or any executable) as a child process with
// pipes, for tests that drive it with a string of keys and read its output.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/vterm_screen.hpp"

namespace rdtest {

using Environment = std::map<std::string, std::string>;

// PATH=/usr/bin:/bin, LANG=C.UTF-8 and LC_ALL=C.UTF-8; nothing is inherited
// from the test's own environment.
Environment defaultEnvironment();

// How a child ended.
struct ExitStatus {
  bool exited = false;    // ended by exit(); see code
  int code = -1;          // exit code when exited
  int signal = 0;         // the terminating signal when not exited
  bool timedOut = false;  // killed by the harness after the timeout

  bool exitedWith(int c) const { return exited && code == c && !timedOut; }
  bool killedBy(int sig) const { return !exited && signal == sig && !timedOut; }
  std::string describe() const;  // e.g. "exit 0", "signal 15 (Terminated)"
};

struct RunOptions {
  enum class Stdin { Pipe, File };

  std::string program = RETINADIAG_BINARY;
  std::vector<std::string> args;  // after argv[0]
  Environment env = defaultEnvironment();
  std::chrono::milliseconds timeout{10000};
  Stdin stdinKind = Stdin::Pipe;    // File: a deleted regular file holding the bytes
  std::vector<int> ignoredSignals;  // set to SIG_IGN before exec, as nohup does
};

struct RunResult {
  std::string out;  // stdout bytes
  std::string err;  // stderr bytes
  ExitStatus status;

  // The status and both outputs, for failure messages.
  std::string describe() const;
};

// Runs options.program with stdinBytes as its standard input and returns when
// it has ended and closed its outputs, or after the timeout (then it and its
// process group are killed and status.timedOut is set). Every signal starts
// at its default disposition and unblocked, except options.ignoredSignals.
// Throws std::runtime_error if the program cannot be started.
RunResult runChild(std::string_view stdinBytes, const RunOptions& options = {});

// Runs the program on keys and feeds its stdout into a fresh 80x25 screen.
// Adds a gtest failure if the run timed out or stdout is not valid UTF-8.
VtermScreen screenAfter(std::string_view keys, const RunOptions& options = {});

// Bytes for a failure message: ESC as \e, other controls and invalid UTF-8
// as \xNN, CR and LF as \r and \n; cut after max_bytes.
std::string printable(std::string_view bytes, std::size_t max_bytes = 4000);

// ---- shared with PtySession ----

// Everything execve needs, built before fork() because the child may only
// make async-signal-safe calls.
class ExecPlan {
 public:
  ExecPlan(std::vector<std::string> argv, const Environment& env, std::vector<int> ignoredSignals);

  // In the forked child, once stdin/stdout/stderr are in place: every other
  // descriptor is marked close-on-exec, signals go to their defaults (except
  // the ignored ones) and unblocked, then execve. On failure it writes errno
  // to error_fd, a close-on-exec pipe, and _exits 127.
  [[noreturn]] void exec(int error_fd) const;

  const std::string& program() const { return argv_.front(); }

 private:
  std::vector<std::string> argv_;
  std::vector<std::string> env_;
  std::vector<char*> argvPtrs_;
  std::vector<char*> envPtrs_;
  std::vector<int> ignored_;
};

// In the parent: returns once the child has exec'd (the pipe closes). If the
// child reported an errno, reaps it and throws std::runtime_error naming the
// program. Closes error_fd.
void checkExec(int error_fd, pid_t pid, const std::string& program);

ExitStatus toExitStatus(int wait_status);

}  // namespace rdtest
