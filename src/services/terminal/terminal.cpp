#include "services/terminal/terminal.hpp"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "services/terminal/abort_exit.hpp"
#include "services/terminal/output_buffer.hpp"

namespace retinadiag {
namespace {

constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr char kAttributesOff[] = "\x1b[0m";

volatile sig_atomic_t pendingSignal[NSIG];
// What the crash handler needs, kept where a signal handler may read it.
volatile sig_atomic_t restoreOnCrash = 0;
termios crashSettings;
// The output not yet sent; one for the process, as its signals are.
OutputBuffer heldOutput;

void recordSignal(int signal) {
  pendingSignal[signal] = 1;
}

void restoreAndReraise(int signal) {
  heldOutput.sendAsFarAsItGoes();
  if (restoreOnCrash) {
    tcsetattr(STDIN_FILENO, TCSANOW, &crashSettings);
    (void)!::write(STDOUT_FILENO, kAttributesOff, sizeof kAttributesOff - 1);
  }
  ::signal(signal, SIG_DFL);
  raise(signal);
}

bool ignoredAtStart(int signal) {
  struct sigaction old {};
  sigaction(signal, nullptr, &old);
  return old.sa_handler == SIG_IGN;
}

void install(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a waiting read returns to act on it
  sigaction(signal, &action, nullptr);
}

sigset_t handledSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kHandledSignals) sigaddset(&set, signal);
  return set;
}

// The signal's own action, as if no handler had been installed.
void raiseByDefault(int signal) {
  ::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
}

// Input that a read would take without waiting.
bool inputWaiting() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, 0) > 0;
}

bool anyPending() {
  for (int signal : kHandledSignals)
    if (pendingSignal[signal]) return true;
  return false;
}

}  // namespace

PosixTerminal::PosixTerminal() {
  inputIsTerminal_ = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved_) == 0;
  endByPipeSignal_ = !ignoredAtStart(SIGPIPE);
  ::signal(SIGPIPE, SIG_IGN);
  for (int signal : kHandledSignals)
    if (!ignoredAtStart(signal)) install(signal, recordSignal);
  for (int signal : kCrashSignals) install(signal, restoreAndReraise);
}

// Reached on the way out of a failure, which has its own message.
PosixTerminal::~PosixTerminal() {
  heldOutput.sendAsFarAsItGoes();
  putBackSettings();
}

void PosixTerminal::enterRawMode() {
  if (!inputIsTerminal_) return;
  crashSettings = saved_;
  restoreOnCrash = 1;
  raw_ = true;
  applyRawMode();
}

void PosixTerminal::applyRawMode() {
  termios raw = saved_;
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

void PosixTerminal::restore() {
  flush();
  putBackSettings();
}

void PosixTerminal::putBackSettings() {
  if (!raw_) return;
  raw_ = false;
  restoreOnCrash = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
}

void PosixTerminal::actOnSignals() {
  for (int signal : {SIGTERM, SIGHUP, SIGQUIT}) {
    if (!pendingSignal[signal]) continue;
    heldOutput.sendAsFarAsItGoes();
    writeRaw(kAttributesOff);
    putBackSettings();
    raiseByDefault(signal);
    _exit(128 + signal);
  }
  if (pendingSignal[SIGTSTP]) {
    pendingSignal[SIGTSTP] = 0;
    suspend();
  }
  if (pendingSignal[SIGCONT]) {
    pendingSignal[SIGCONT] = 0;
    if (raw_) applyRawMode();
  }
  if (pendingSignal[SIGINT]) {
    pendingSignal[SIGINT] = 0;
    throw AbortExit{};
  }
}

// Leaves the terminal as it was found while stopped, and takes it back on
// SIGCONT.
void PosixTerminal::suspend() {
  bool wasRaw = raw_;
  flush();
  writeRaw(kAttributesOff);
  restore();
  raiseByDefault(SIGTSTP);
  install(SIGTSTP, recordSignal);
  pendingSignal[SIGCONT] = 0;
  if (wasRaw) enterRawMode();
  if (screen_) writeRaw(screen_->attributes());
}

std::size_t PosixTerminal::read(char* buffer, std::size_t size) {
  sigset_t handled = handledSet();
  for (;;) {
    actOnSignals();
    if (!inputWaiting()) flush();  // the screen goes out before the wait
    sigset_t old;
    sigprocmask(SIG_BLOCK, &handled, &old);
    if (anyPending()) {
      sigprocmask(SIG_SETMASK, &old, nullptr);
      continue;
    }
    pollfd input{STDIN_FILENO, POLLIN, 0};
    int ready = ppoll(&input, 1, nullptr, &old);
    int pollError = errno;
    sigprocmask(SIG_SETMASK, &old, nullptr);
    if (ready < 0) {
      if (pollError == EINTR) continue;
      return 0;
    }
    ssize_t count = ::read(STDIN_FILENO, buffer, size);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // A read error (a terminal that went away) ends the input.
    return count < 0 ? 0 : static_cast<std::size_t>(count);
  }
}

void PosixTerminal::write(std::string_view bytes) {
  for (;;) {
    bytes.remove_prefix(heldOutput.take(bytes));
    if (bytes.empty()) return;
    flush();
  }
}

void PosixTerminal::flush() {
  while (!heldOutput.empty()) {
    std::string_view bytes = heldOutput.held();
    ssize_t count = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (count >= 0) {
      heldOutput.sent(static_cast<std::size_t>(count));
      continue;
    }
    if (errno == EINTR) {
      actOnSignals();
      continue;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // An output left non-blocking by another program: wait until it drains.
      pollfd output{STDOUT_FILENO, POLLOUT, 0};
      poll(&output, 1, -1);
      continue;
    }
    // Nobody reads the output any more: end at once, terminal restored.
    int error = errno;
    putBackSettings();
    if (error == EPIPE && endByPipeSignal_) raiseByDefault(SIGPIPE);
    std::fprintf(stderr, "retinadiag: cannot write to standard output: %s\n", std::strerror(error));
    _exit(1);
  }
}

void PosixTerminal::writeRaw(std::string_view bytes) {
  if (!raw_) return;  // only a terminal of our own has attributes to reset
  (void)!::write(STDOUT_FILENO, bytes.data(), bytes.size());
}

}  // namespace retinadiag
