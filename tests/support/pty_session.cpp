/*
 * Runs one child under a pseudo-terminal and collects what it prints. The constructor opens the
 * pty, records its settings, forks, and returns once exec has succeeded. After that the waiting
 * methods loop in short slices: they ask waitpid about the child and, except in waitUnread, read
 * the master. Bytes read go to output_ and, if feedScreen is set, to screen_, which is where the
 * conditions look. Once reap() has seen the end, ended_ and status_ are fixed, and drain() fetches
 * what the pty still holds.
 */
#include "support/pty_session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace rdtest {

namespace {

using Clock = std::chrono::steady_clock;

// Reads errno, so call it straight after the failing call, before anything else can overwrite it.
[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// A passed deadline gives 0, not a negative number, which poll() would take as "wait for ever".
// Parts of a millisecond are cut off, so 0.4 ms left already counts as expired.
int msUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// How often a wait looks at waitpid while no output arrives.
constexpr int kSliceMs = 20;

}  // namespace

Environment ptyEnvironment() {
  Environment env = defaultEnvironment();
  env["TERM"] = "xterm-256color";
  return env;
}

std::vector<std::string> jobControlShell(std::vector<std::string> argv) {
  // "$@" returns 128+n when the job stops; while the job still exists it
  // was stopped, not killed, so wait for a line and bring it back.
  static const char* const script =
      "set -m; \"$@\"; s=$?; "
      "while [ $s -gt 128 ] && jobs %1 >/dev/null 2>&1; do read -r _; fg >/dev/null; s=$?; done; "
      "exit $s";
  // bash -c takes the word after the script as $0, so "rdtest-job" fills that place and argv
  // starts at $1, where "$@" begins.
  std::vector<std::string> out{"/bin/bash", "-c", script, "rdtest-job"};
  out.insert(out.end(), argv.begin(), argv.end());
  return out;
}

PtyOptions interactiveShell() {
  PtyOptions options;
  options.argv = {"/bin/bash", "--norc", "--noprofile", "--noediting", "-i"};
  options.env["PS1"] = "$ ";
  return options;
}

PtyOptions interactiveSh() {
  PtyOptions options;
  options.argv = {"/bin/sh", "-i"};
  options.env["PS1"] = "$ ";
  return options;
}

PtySession::PtySession(PtyOptions options)
    : options_(std::move(options)), screen_(options_.rows, options_.cols) {
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(options_.rows);
  ws.ws_col = static_cast<unsigned short>(options_.cols);
  if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) fail("openpty");
  // The copies that login_tty makes on fds 0-2 do not carry this flag, so the child keeps its
  // terminal but neither of these descriptors.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);

  const ExecPlan plan(options_.argv, options_.env, options_.ignoredSignals);
  int exec_error[2];
  if (pipe2(exec_error, O_CLOEXEC) != 0) fail("pipe2");
  try {
    initialStty_ = runStty("-g");
  } catch (...) {
    // No destructor runs for an object whose constructor throws, so the descriptors are closed by
    // hand.
    close(exec_error[0]);
    close(exec_error[1]);
    close(master_);
    close(slave_);
    throw;
  }

  pid_ = fork();
  if (pid_ < 0) fail("fork");
  if (pid_ == 0) {
    // New session, the pty as controlling terminal and as fds 0-2.
    if (login_tty(slave_) != 0) _exit(126);
    plan.exec(exec_error[1]);
  }
  // While the parent held this write end too, the pipe would not close at exec and checkExec would
  // keep waiting.
  close(exec_error[1]);
  try {
    checkExec(exec_error[0], pid_, plan.program());
  } catch (...) {
    close(master_);
    close(slave_);
    throw;
  }
  // With a full input queue, write() now gives EAGAIN instead of blocking, which lets send() read
  // output in between.
  fcntl(master_, F_SETFL, O_NONBLOCK);
}

PtySession::~PtySession() {
  if (!ended_) {
    // Under a job-control shell the foreground job has a group of its own, which killing the
    // child's group would miss.
    const pid_t group = tcgetpgrp(master_);
    if (group > 0) kill(-group, SIGKILL);
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    int status;
    waitpid(pid_, &status, 0);
  }
  close(master_);
  close(slave_);
}

// A timeout, an interrupted poll and a failed read all give false. It means "nothing now", not
// that the child has ended; reap() tells that.
bool PtySession::pumpOnce(int timeout_ms) {
  pollfd pfd{master_, POLLIN, 0};
  const int ready = poll(&pfd, 1, timeout_ms);
  if (ready <= 0) return false;
  char buf[65536];
  const ssize_t n = read(master_, buf, sizeof buf);
  if (n <= 0) return false;
  const std::string_view chunk(buf, static_cast<std::size_t>(n));
  output_ += chunk;
  if (options_.feedScreen) screen_.feed(chunk);
  return true;
}

void PtySession::drain() {
  while (pumpOnce(0)) {
  }
}

// Does nothing once the end is recorded, as a reaped pid can be given to another process. Without
// block, a running child leaves the state unchanged.
void PtySession::reap(bool block) {
  if (ended_) return;
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == pid_) {
    ended_ = true;
    status_ = toExitStatus(status);
  }
}

void PtySession::send(std::string_view bytes) {
  // The ten seconds cover the whole call, not each write.
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
  while (!bytes.empty()) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) fail("writing to the pty");
    // The input queue is full: keep reading output so the program can run.
    if (msUntil(deadline) == 0) throw std::runtime_error("the program does not read its input");
    pumpOnce(kSliceMs);
  }
}

void PtySession::resize(int rows, int cols) {
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  if (ioctl(master_, TIOCSWINSZ, &ws) != 0) fail("TIOCSWINSZ");
}

void PtySession::readFor(Duration duration) {
  const Clock::time_point deadline = Clock::now() + duration;
  while (msUntil(deadline) > 0) {
    reap(false);
    if (ended_) {
      drain();
      return;
    }
    pumpOnce(std::min(msUntil(deadline), kSliceMs));
  }
}

bool PtySession::waitFor(const std::function<bool()>& ready, Duration timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  for (;;) {
    // Asked before any reading, so a condition that already holds succeeds even with a zero
    // timeout.
    if (ready()) return true;
    reap(false);
    if (ended_) {
      // What the child wrote before it ended may still be in the pty, so ready() gets one more
      // look after this.
      drain();
      return ready();
    }
    if (msUntil(deadline) == 0) return false;
    pumpOnce(std::min(msUntil(deadline), kSliceMs));
  }
}

// Searches all output from `from` each time, so a match split over two reads is found. An offset
// beyond the end means "not yet"; substr would throw there.
bool PtySession::waitForOutput(std::string_view bytes, std::size_t from, Duration timeout) {
  return waitFor(
      [&] {
        return from <= output_.size() &&
               std::string_view(output_).substr(from).find(bytes) != std::string_view::npos;
      },
      timeout);
}

bool PtySession::waitForText(std::string_view text, Duration timeout) {
  return waitFor([&] { return screen_.find(text).has_value(); }, timeout);
}

void PtySession::sendSignal(int sig, Target target) {
  pid_t to = pid_;
  if (target == Target::ForegroundGroup) {
    const pid_t group = tcgetpgrp(master_);
    if (group <= 0) fail("tcgetpgrp");
    to = -group;
  }
  if (kill(to, sig) != 0) fail("kill");
}

ExitStatus PtySession::wait(Duration timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  for (;;) {
    reap(false);
    if (ended_) break;
    if (msUntil(deadline) == 0) {
      // SIGKILL cannot be caught, so the blocking reap returns. timedOut is set after it because
      // reap() overwrites status_.
      kill(pid_, SIGKILL);
      reap(true);
      status_.timedOut = true;
      break;
    }
    pumpOnce(std::min(msUntil(deadline), kSliceMs));
  }
  drain();
  return status_;
}

ExitStatus PtySession::waitUnread(Duration timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  for (;;) {
    reap(false);
    if (ended_) return status_;
    if (msUntil(deadline) == 0) {
      kill(pid_, SIGKILL);
      reap(true);
      status_.timedOut = true;
      return status_;
    }
    // Sleeps instead of pumping, so output stays in the pty and a child that writes more than it
    // holds blocks.
    usleep(kSliceMs * 1000);
  }
}

bool PtySession::running() {
  reap(false);
  return !ended_;
}

std::string PtySession::runStty(const char* flag) const {
  const ExecPlan plan({"/bin/stty", flag}, defaultEnvironment(), {});
  int out[2], exec_error[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(exec_error, O_CLOEXEC) != 0) fail("pipe2");
  const pid_t pid = fork();
  if (pid < 0) fail("fork");
  if (pid == 0) {
    // stty works on the terminal at its standard input. Both its outputs share one pipe, so an
    // error message ends up in the exception text.
    dup2(slave_, 0);
    dup2(out[1], 1);
    dup2(out[1], 2);
    plan.exec(exec_error[1]);
  }
  // The read loop below ends only when no write end is left open, the parent's included.
  close(out[1]);
  close(exec_error[1]);
  checkExec(exec_error[0], pid, plan.program());
  std::string text;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!toExitStatus(status).exitedWith(0)) {
    throw std::runtime_error(std::string("stty ") + flag + " failed: " + text);
  }
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::string PtySession::sttySettings() const {
  return runStty("-g");
}

std::string PtySession::sttyDescription() const {
  return runStty("-a");
}

std::string PtySession::describe() const {
  std::string s = "child " + std::to_string(pid_) + ": " +
                  (ended_ ? status_.describe() : std::string("still running")) + "\n";
  s += screen_.dump();
  // With 5000 bytes of output the tail starts at 3000; with 1500 it starts at 0 and all of it is
  // shown.
  const std::size_t tail = output_.size() > 2000 ? output_.size() - 2000 : 0;
  s += "--- output (" + std::to_string(output_.size()) + " bytes, last " +
       std::to_string(output_.size() - tail) + " shown) ---\n" +
       printable(std::string_view(output_).substr(tail)) + "\n";
  return s;
}

}  // namespace rdtest
