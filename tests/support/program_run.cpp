/*
 * Runs a program as a child process with given input and collects its output and exit status.
 * runChild() prepares an ExecPlan before fork(), so the child has no strings to build. checkExec()
 * then learns through a close-on-exec pipe whether execve() worked, and a poll loop feeds stdin
 * and drains both outputs until these close or the deadline passes. screenAfter() replays the
 * collected output on a VtermScreen, while the describe() methods and printable() word the failure
 * messages.
 */
#include "support/program_run.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace rdtest {

namespace {

using Clock = std::chrono::steady_clock;

// Reads errno, so call it directly after the call that failed.
[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// There is no destructor: whoever holds the ends closes them, here through closeFd().
struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) fail("pipe2");
    read = fds[0];
    write = fds[1];
  }
};

// The -1 left behind makes a second call harmless and tells the poll loop that this end is
// finished.
void closeFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// A regular file holding the bytes, already unlinked, positioned at 0.
int stdinFile(std::string_view bytes) {
  char path[] = "/tmp/rdtest-stdin-XXXXXX";
  const int fd = mkostemp(path, O_CLOEXEC);
  if (fd < 0) fail("mkostemp");
  // The file lives on until its last descriptor is closed, so there is no name to clean up later.
  unlink(path);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail("writing the stdin file");
    done += static_cast<std::size_t>(n);
  }
  // The child shares this file offset; left at the end, its first read would report end of file.
  if (lseek(fd, 0, SEEK_SET) != 0) fail("lseek");
  return fd;
}

// Appends what is readable now; false at end of file (or a read error).
bool drain(int fd, std::string& into) {
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      into.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Empty for now but still open. This relies on O_NONBLOCK being set, otherwise read() would
    // block here.
    if (n < 0 && errno == EAGAIN) return true;
    return false;
  }
}

// Rounds down to whole milliseconds, so 0.9 ms left gives 0, which the callers treat as expired.
// Never negative, which poll() would take as an endless wait.
int msUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

}  // namespace

// ------------------------------------------------------------ shared bits --

Environment defaultEnvironment() {
  return {{"PATH", "/usr/bin:/bin"}, {"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};
}

// A timeout comes before the real status, as in "timed out, killed; signal 9 (Killed)".
std::string ExitStatus::describe() const {
  std::string s;
  if (timedOut) s = "timed out, killed; ";
  if (exited) return s + "exit " + std::to_string(code);
  return s + "signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
}

ExitStatus toExitStatus(int wait_status) {
  ExitStatus st;
  if (WIFEXITED(wait_status)) {
    st.exited = true;
    st.code = WEXITSTATUS(wait_status);
  } else if (WIFSIGNALED(wait_status)) {
    st.signal = WTERMSIG(wait_status);
  }
  return st;
}

// max_bytes limits the input bytes consumed, not the length of the result. A UTF-8 character that
// starts below the limit is kept whole.
std::string printable(std::string_view bytes, std::size_t max_bytes) {
  std::string out;
  std::size_t i = 0;
  const auto hex = [&](unsigned char c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02X", c);
    out += buf;
  };
  while (i < bytes.size() && i < max_bytes) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == 0x1B) {
      out += "\\e";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n\n";  // keep the line structure readable
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c < 0x20 || c == 0x7F) {
      hex(c);
    } else if (c >= 0x80) {
      // The lead byte gives the length to try. A sequence that is cut short or not valid is shown
      // in hex one byte at a time: for E3 81 at the end of input, E3 wants three bytes and finds
      // two, so the result is \xE3 and then \x81.
      const std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      const std::string_view ch = bytes.substr(i, len);
      if (ch.size() == len && !invalidUtf8Offset(ch)) {
        out += ch;
        i += len;
        continue;
      }
      hex(c);
    } else {
      out += static_cast<char>(c);
    }
    ++i;
  }
  if (i < bytes.size()) out += "... (" + std::to_string(bytes.size() - i) + " more bytes)";
  return out;
}

ExecPlan::ExecPlan(std::vector<std::string> argv, const Environment& env,
                   std::vector<int> ignoredSignals)
    : argv_(std::move(argv)), ignored_(std::move(ignoredSignals)) {
  if (argv_.empty()) throw std::invalid_argument("ExecPlan needs argv[0]");
  for (const auto& [name, value] : env) env_.push_back(name + "=" + value);
  // Pointers are taken only once the strings are all in place; growing either vector afterwards
  // could move them and leave the pointers dangling. execve() needs the closing nullptr in both
  // arrays.
  for (auto& a : argv_) argvPtrs_.push_back(a.data());
  argvPtrs_.push_back(nullptr);
  for (auto& e : env_) envPtrs_.push_back(e.data());
  envPtrs_.push_back(nullptr);
}

// Runs in the forked child and does not return: either the program replaces the process or the
// child leaves with 127.
void ExecPlan::exec(int error_fd) const {
  // Nothing the test process opened (other sessions' pty masters, pipes)
  // may leak into the program and keep those open.
  close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  // Ignored signals stay ignored across execve(), so the SIGPIPE setting of runChild() would
  // otherwise reach the program. The requested ignores come after this reset, which would undo
  // them.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig != SIGKILL && sig != SIGSTOP) sigaction(sig, &dfl, nullptr);
  }
  struct sigaction ign {};
  ign.sa_handler = SIG_IGN;
  for (int sig : ignored_) sigaction(sig, &ign, nullptr);
  // The signal mask is inherited through execve() as well.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);

  execve(argvPtrs_[0], argvPtrs_.data(), envPtrs_.data());
  // Saved at once, before write() can change it.
  const int err = errno;
  [[maybe_unused]] ssize_t n = write(error_fd, &err, sizeof err);
  // Unlike exit(), this neither runs the exit handlers copied from the test process nor flushes
  // its stdio buffers a second time.
  _exit(127);
}

// Waits until the exec has succeeded or failed. Success closes the child's write end and read()
// returns 0; failure delivers the errno value. The caller must have closed its own write end
// first, or the read would never see end of file. Closes error_fd, and on failure also reaps the
// child.
void checkExec(int error_fd, pid_t pid, const std::string& program) {
  int err = 0;
  ssize_t n;
  do {
    n = read(error_fd, &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  close(error_fd);
  if (n == sizeof err) {
    int status;
    waitpid(pid, &status, 0);
    throw std::runtime_error("cannot run " + program + ": " + std::strerror(err));
  }
}

// --------------------------------------------------------------- runChild --

std::string RunResult::describe() const {
  return "status: " + status.describe() + "\n--- stdout (" + std::to_string(out.size()) +
         " bytes) ---\n" + printable(out) + "\n--- stderr (" + std::to_string(err.size()) +
         " bytes) ---\n" + printable(err) + "\n";
}

RunResult runChild(std::string_view stdinBytes, const RunOptions& options) {
  // A program that exits without reading all of its input must not kill
  // the test with SIGPIPE; the child gets SIGPIPE back at its default.
  signal(SIGPIPE, SIG_IGN);

  std::vector<std::string> argv{options.program};
  argv.insert(argv.end(), options.args.begin(), options.args.end());
  const ExecPlan plan(std::move(argv), options.env, options.ignoredSignals);

  // For a file, in_write stays -1 and the poll loop has nothing to write.
  int in_read = -1, in_write = -1;
  if (options.stdinKind == RunOptions::Stdin::File) {
    in_read = stdinFile(stdinBytes);
  } else {
    Pipe p;
    in_read = p.read;
    in_write = p.write;
  }
  Pipe out, err, exec_error;

  const pid_t pid = fork();
  if (pid < 0) fail("fork");
  if (pid == 0) {
    // A session of its own: no controlling terminal, so the program cannot
    // reach the developer's terminal through /dev/tty, and the whole group
    // can be killed on timeout.
    setsid();
    // The copies made by dup2() do not carry the close-on-exec flag, so 0, 1 and 2 stay open in
    // the program.
    dup2(in_read, 0);
    dup2(out.write, 1);
    dup2(err.write, 2);
    plan.exec(exec_error.write);
  }
  // The parent has to drop the child's ends: while it held a write end itself, the outputs would
  // never reach end of file.
  closeFd(in_read);
  closeFd(out.write);
  closeFd(err.write);
  closeFd(exec_error.write);
  try {
    checkExec(exec_error.read, pid, options.program);
  } catch (...) {
    closeFd(in_write);
    closeFd(out.read);
    closeFd(err.read);
    throw;
  }

  RunResult result;
  const Clock::time_point deadline = Clock::now() + options.timeout;
  std::size_t written = 0;
  if (in_write >= 0) {
    // A blocking write of more than the pipe can hold would stall the loop and its deadline.
    fcntl(in_write, F_SETFL, O_NONBLOCK);
    if (stdinBytes.empty()) closeFd(in_write);
  }
  fcntl(out.read, F_SETFL, O_NONBLOCK);
  fcntl(err.read, F_SETFL, O_NONBLOCK);

  // Write stdin and read both outputs in one poll loop, so neither side can
  // block the other whatever the sizes.
  bool timed_out = false;
  while (out.read >= 0 || err.read >= 0) {
    pollfd fds[3];
    nfds_t n = 0;
    // Leads from each poll entry back to its descriptor variable, so that closeFd() on it takes
    // the entry out of the next round.
    int* owners[3];
    if (out.read >= 0) {
      fds[n] = {out.read, POLLIN, 0};
      owners[n++] = &out.read;
    }
    if (err.read >= 0) {
      fds[n] = {err.read, POLLIN, 0};
      owners[n++] = &err.read;
    }
    if (in_write >= 0) {
      fds[n] = {in_write, POLLOUT, 0};
      owners[n++] = &in_write;
    }
    const int wait_ms = msUntil(deadline);
    if (wait_ms == 0) {
      timed_out = true;
      break;
    }
    const int ready = poll(fds, n, wait_ms);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) fail("poll");
    for (nfds_t k = 0; k < n; ++k) {
      // Hang-ups and errors are reported without being asked for; the read or write that follows
      // then finds the end.
      if (fds[k].revents == 0) continue;
      int& fd = *owners[k];
      if (&fd == &in_write) {
        const ssize_t w = write(fd, stdinBytes.data() + written,
                                std::min<std::size_t>(stdinBytes.size() - written, 65536));
        if (w > 0) written += static_cast<std::size_t>(w);
        // EPIPE: the program closed its input; the rest is dropped.
        if ((w < 0 && errno != EAGAIN && errno != EINTR) || written == stdinBytes.size()) {
          closeFd(fd);
        }
      } else if (!drain(fd, &fd == &out.read ? result.out : result.err)) {
        closeFd(fd);
      }
    }
  }
  closeFd(in_write);
  closeFd(out.read);
  closeFd(err.read);

  // Outputs closed: the program is ending; give it until the deadline.
  int status = 0;
  for (;;) {
    // Polled rather than waited for, because a program can close its outputs and keep running past
    // the deadline.
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (r < 0 && errno != EINTR) fail("waitpid");
    if (timed_out || msUntil(deadline) == 0) {
      timed_out = true;
      // The negative pid addresses the group that setsid() created, so the program's own children
      // in it are killed too.
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    poll(nullptr, 0, 5);
  }
  result.status = toExitStatus(status);
  result.status.timedOut = timed_out;
  return result;
}

// Problems are recorded as non-fatal test failures, and the screen is returned even then.
VtermScreen screenAfter(std::string_view keys, const RunOptions& options) {
  VtermScreen screen;
  const RunResult run = runChild(keys, options);
  if (run.status.timedOut) ADD_FAILURE() << "the program did not end\n" << run.describe();
  try {
    screen.feed(run.out);
    if (screen.pendingBytes() != 0) {
      ADD_FAILURE() << "stdout ends inside a UTF-8 character\n" << run.describe();
    }
  } catch (const std::invalid_argument& e) {
    ADD_FAILURE() << e.what() << "\n" << run.describe();
  }
  return screen;
}

}  // namespace rdtest
