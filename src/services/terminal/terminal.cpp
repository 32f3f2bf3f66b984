#include "services/terminal/terminal.hpp"

#include <libintl.h>
#include <poll.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "services/terminal/abort_exit.hpp"
#include "services/terminal/message.hpp"
#include "services/terminal/output_buffer.hpp"
#include "services/terminal/sequences.hpp"
#include "services/terminal/terminal_size.hpp"

namespace retinadiag {
namespace {

constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH};
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

volatile sig_atomic_t pendingSignal[NSIG];
// What the crash handler needs, kept where a signal handler may read it.
volatile sig_atomic_t restoreOnCrash = 0;
termios crashSettings;
// The output not yet sent; one for the process, as its signals are.
OutputBuffer heldOutput;
char leaveBytes[16];
volatile sig_atomic_t leaveLength = 0;

std::string failure(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

void recordSignal(int signal) {
  pendingSignal[signal] = 1;
}

// A continue ends the stop asked for before it, taken or not: a stop still
// waiting to be taken would stop the program where no shell continues it.
void recordContinue(int) {
  pendingSignal[SIGTSTP] = 0;
  pendingSignal[SIGCONT] = 1;
}

// Settings changed with SIGTTOU blocked, so that a process in the background
// changes them instead of being stopped. Safe in a signal handler.
bool setTerminal(const termios& settings) {
  sigset_t ttou, old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &old);
  int result;
  do result = tcsetattr(STDIN_FILENO, TCSANOW, &settings);
  while (result != 0 && errno == EINTR);
  int error = errno;
  sigprocmask(SIG_SETMASK, &old, nullptr);
  errno = error;
  return result == 0;
}

void sendLeaveBytes() {
  (void)!::write(STDOUT_FILENO, leaveBytes, static_cast<std::size_t>(leaveLength));
}

// How long the last output may take once a signal has asked the program to
// end: a terminal that reads nothing (a paused pane, a stalled connection)
// must not keep it from ending.
constexpr itimerval kLastOutputBound{{0, 0}, {1, 0}};
volatile sig_atomic_t lastOutputBoundPassed = 0;

void recordBoundPassed(int) {
  lastOutputBoundPassed = 1;
}

// What is held, then the leave bytes, sent until kLastOutputBound has passed
// (SIGALRM breaks a write that waits); what has not gone by then is given up.
void sendWithinBound(OutputBuffer& held) {
  struct sigaction alarm {
  }, oldAlarm{};
  alarm.sa_handler = recordBoundPassed;  // no SA_RESTART: a waiting write returns
  sigaction(SIGALRM, &alarm, &oldAlarm);
  sigset_t alarmSet, oldMask;
  sigemptyset(&alarmSet);
  sigaddset(&alarmSet, SIGALRM);
  sigprocmask(SIG_UNBLOCK, &alarmSet, &oldMask);
  lastOutputBoundPassed = 0;
  setitimer(ITIMER_REAL, &kLastOutputBound, nullptr);
  while (!held.empty() && !lastOutputBoundPassed) {
    ssize_t count = held.sendOnce();
    if (count == 0 || (count < 0 && errno != EINTR)) break;
  }
  if (held.empty() && !lastOutputBoundPassed) sendLeaveBytes();
  constexpr itimerval off{};
  setitimer(ITIMER_REAL, &off, nullptr);
  sigprocmask(SIG_SETMASK, &oldMask, nullptr);
  sigaction(SIGALRM, &oldAlarm, nullptr);
  held.drop();
}

// The terminal the program reads keys from, else the one it draws on.
int terminalDescriptor(bool inputIsTerminal) {
  return inputIsTerminal ? STDIN_FILENO : STDOUT_FILENO;
}

// Returns once the program's process group is the terminal's foreground
// group. In the background the settings are set unchanged, so that the
// kernel stops the whole job by SIGTTOU, as it stops any background job
// that touches the terminal, until `fg` continues it in the foreground (a
// continue in the background stops it again). Returns at once when `fd` is
// no terminal, or when SIGTTOU was ignored at start: then the kernel lets
// the job draw. False when the job can never be brought to the foreground
// (an orphaned process group: EIO).
bool awaitForeground(int fd) {
  termios current;
  if (tcgetattr(fd, &current) != 0) return true;
  sigset_t ttou, old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_UNBLOCK, &ttou, &old);
  bool foreground = true;
  while (tcgetpgrp(fd) != getpgrp()) {
    if (tcsetattr(fd, TCSANOW, &current) == 0) break;
    if (errno != EINTR) {
      foreground = false;
      break;
    }
  }
  int error = errno;
  sigprocmask(SIG_SETMASK, &old, nullptr);
  errno = error;
  return foreground;
}

void restoreAndReraise(int signal) {
  heldOutput.sendAsFarAsItGoes();
  sendLeaveBytes();
  if (restoreOnCrash) setTerminal(crashSettings);
  ::signal(signal, SIG_DFL);
  raise(signal);
}

bool ignoredAtStart(int signal) {
  struct sigaction old {};
  if (sigaction(signal, nullptr, &old) != 0)
    throw TerminalError(
        failure(("cannot read the action of " + std::string(strsignal(signal))).c_str()));
  return old.sa_handler == SIG_IGN;
}

sigset_t handledSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kHandledSignals) sigaddset(&set, signal);
  return set;
}

void install(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  // One handler at a time: recordContinue and recordSignal share the flags.
  action.sa_mask = handledSet();
  action.sa_flags = 0;  // no SA_RESTART: a waiting read returns to act on it
  if (sigaction(signal, &action, nullptr) != 0)
    throw TerminalError(
        failure(("cannot install the handler of " + std::string(strsignal(signal))).c_str()));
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

// The signal's own action, as if no handler had been installed; returns
// when that action lets the program go on (a stop, then SIGCONT).
void raiseByDefault(int signal) {
  ::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
}

// SIGTSTP's own stop, with SIGTSTP blocked and SIGCONT handled. The kernel
// drops a pending stop when a continue comes, and a pending continue when a
// stop is raised: a continue that came before the raise is known only by
// recordContinue having run, and then there is nothing to stop.
void stopUnlessContinued() {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  if (pendingSignal[SIGCONT]) ::signal(SIGTSTP, SIG_IGN);  // drops it
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);                // stopped here until continued
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  install(SIGTSTP, recordSignal);
}

}  // namespace

void endBySignal(int signal) {
  raiseByDefault(signal);
  // The signals the program ends by never come back here.
  std::abort();
}

PosixTerminal::PosixTerminal() {
  inputIsTerminal_ = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved_) == 0;
  endByPipeSignal_ = !ignoredAtStart(SIGPIPE);
  if (::signal(SIGPIPE, SIG_IGN) == SIG_ERR) throw TerminalError(failure("cannot ignore SIGPIPE"));
  for (int signal : kHandledSignals)
    if (!ignoredAtStart(signal)) install(signal, signal == SIGCONT ? recordContinue : recordSignal);
  for (int signal : kCrashSignals) install(signal, restoreAndReraise);
}

// Reached on the way out of a failure, which has its own message.
PosixTerminal::~PosixTerminal() {
  heldOutput.sendAsFarAsItGoes();
  putBackSettings();
}

void PosixTerminal::leaveWith(std::string_view bytes) {
  leaveLength = 0;
  std::size_t length = std::min(bytes.size(), sizeof leaveBytes - 1);
  std::copy_n(bytes.data(), length, leaveBytes);
  leaveLength = static_cast<sig_atomic_t>(length);
}

void PosixTerminal::enterRawMode() {
  takeForeground();
  // The continue that brought the job to the foreground finds nothing drawn yet.
  pendingSignal[SIGCONT] = 0;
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
  if (!setTerminal(raw)) throw TerminalError(failure("cannot put the terminal in raw mode"));
}

void PosixTerminal::takeForeground() {
  if (!awaitForeground(terminalDescriptor(inputIsTerminal_)))
    throw TerminalError(failure("cannot take the terminal from the background"));
}

// False, errno set, when the terminal refuses the settings found at start.
bool PosixTerminal::putBackSettings() {
  if (!raw_) return true;
  raw_ = false;
  restoreOnCrash = 0;
  return setTerminal(saved_);
}

void PosixTerminal::restore() {
  // A keyboard break from outside while the last output goes out has
  // nothing left to break off: it stays blocked, and the output goes on.
  sigset_t interrupt, old;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  sigprocmask(SIG_BLOCK, &interrupt, &old);
  try {
    flush();
  } catch (...) {
    sigprocmask(SIG_SETMASK, &old, nullptr);
    throw;
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  if (!putBackSettings()) throw TerminalError(failure("cannot put back the terminal's settings"));
}

// The settings go back even when the terminal has gone (SIGHUP): the signal
// is the message.
void PosixTerminal::endBy(int signal) {
  sendWithinBound(heldOutput);
  putBackSettings();
  throw EndedBySignal{signal};
}

void PosixTerminal::endIfAsked() {
  for (int signal : kEndingSignals)
    if (pendingSignal[signal]) endBy(signal);
}

// A continue is taken before a stop: both recorded means the stop came after
// it (recordContinue drops an earlier one).
void PosixTerminal::actOnSignals() {
  endIfAsked();
  if (pendingSignal[SIGCONT]) {
    // Continued in the background (bg): stopped again until fg, the
    // terminal left alone.
    takeForeground();
    pendingSignal[SIGCONT] = 0;
    if (raw_) applyRawMode();
    // The shell has written over the screen meanwhile.
    redraw_.wanted = redraw_.wanted || outputIsTerminal();
    tooSmallShown_ = false;
  }
  if (pendingSignal[SIGWINCH]) {
    pendingSignal[SIGWINCH] = 0;
    takeWindowSize();
  }
  if (pendingSignal[SIGTSTP]) {
    pendingSignal[SIGTSTP] = 0;
    suspend();
  }
  if (pendingSignal[SIGINT]) {
    pendingSignal[SIGINT] = 0;
    throw AbortExit{};
  }
}

// Leaves the terminal as it was found while stopped. The continue that ends
// the stop is recorded by its handler as it comes, and taken by
// actOnSignals: raw mode again.
void PosixTerminal::suspend() {
  sigset_t stop, old;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_BLOCK, &stop, &old);
  // A continue since the stop was asked for: the job already goes on.
  if (!pendingSignal[SIGCONT]) {
    bool wasRaw = raw_;
    flush();
    sendLeaveBytes();
    restore();
    stopUnlessContinued();
    raw_ = wasRaw;
    restoreOnCrash = wasRaw;
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

// Too small, the screens would wrap wrongly: the window says so until it is
// larger, and then the screen is drawn again as it stood.
void PosixTerminal::takeWindowSize() {
  std::optional<TerminalSize> size = outputTerminalSize();
  if (!size) return;
  if (!largeEnough(*size)) {
    tooSmall_ = *size;
    tooSmallShown_ = false;
    return;
  }
  tooSmall_.reset();
  redraw_ = {true, size->rows};
}

// Attributes off, the window cleared and the words of the start-up's
// message, in lines short enough for a small window and in the terminal's
// encoding; the bytes go out with the next flush.
void PosixTerminal::showTooSmall() {
  if (tooSmallShown_) return;
  tooSmallShown_ = true;
  std::string notice = shownInLocale(formatted(
      gettext("The window is %d columns by %d rows;\nthe screens need at least %d by %d:\nmake "
              "the window larger."),
      tooSmall_->columns, tooSmall_->rows, kSmallestTerminal.columns, kSmallestTerminal.rows));
  write(kAllOffSequence);
  write(kCursorHome);
  write(kClearScreen);
  // Output post-processing is off: a line break is CR LF.
  for (std::size_t at; (at = notice.find('\n')) != std::string::npos;) {
    write(std::string_view(notice).substr(0, at));
    write(kLineBreak);
    notice.erase(0, at + 1);
  }
  write(notice);
}

ByteSource::Redraw PosixTerminal::takeRedraw() {
  Redraw taken = redraw_;
  redraw_ = {};
  return taken;
}

// Waits for input (or, with `forInput` false, for a signal only), the
// handled signals let in only while it waits, so that none slips in between
// the last look at them and the wait.
PosixTerminal::Waited PosixTerminal::wait(bool forInput) {
  sigset_t handled = handledSet(), old;
  sigprocmask(SIG_BLOCK, &handled, &old);
  if (anyPending()) {
    sigprocmask(SIG_SETMASK, &old, nullptr);
    return Waited::Signal;
  }
  pollfd input{STDIN_FILENO, POLLIN, 0};
  int ready = ppoll(&input, forInput ? 1 : 0, nullptr, &old);
  int error = errno;
  sigprocmask(SIG_SETMASK, &old, nullptr);
  if (ready >= 0) return forInput ? Waited::Input : Waited::Signal;
  return error == EINTR ? Waited::Signal : Waited::Failed;
}

std::size_t PosixTerminal::read(char* buffer, std::size_t size) {
  for (;;) {
    actOnSignals();
    if (tooSmall_) {
      // Keys wait in the terminal until the screen can be drawn again.
      showTooSmall();
      flush();
      if (wait(false) == Waited::Failed) return 0;
      continue;
    }
    // The keyboard draws the screen again, then reads on.
    if (redraw_.wanted) return 0;
    if (!inputWaiting()) flush();  // the screen goes out before the wait
    Waited waited = wait(true);
    if (waited == Waited::Signal) continue;
    if (waited == Waited::Failed) return 0;
    ssize_t count = ::read(STDIN_FILENO, buffer, size);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // A read error (a terminal that went away) ends the input.
    return count < 0 ? 0 : static_cast<std::size_t>(count);
  }
}

void PosixTerminal::write(std::string_view bytes) {
  bytes.remove_prefix(heldOutput.take(bytes));
  // Only a full buffer sends anything here.
  while (!bytes.empty()) {
    flush();
    bytes.remove_prefix(heldOutput.take(bytes));
  }
}

void PosixTerminal::flush() {
  while (!heldOutput.empty()) {
    if (heldOutput.sendOnce() >= 0) {
      // A write cut short: a signal broke it off after part of it went out.
      // An ending one is not kept waiting for a terminal that reads nothing.
      if (!heldOutput.empty()) endIfAsked();
      continue;
    }
    if (errno == EINTR) {
      actOnSignals();
      continue;
    }
    // Nobody reads the output any more: end at once, terminal restored.
    int error = errno;
    std::string message = failure("cannot write to standard output");
    putBackSettings();
    if (error == EPIPE && endByPipeSignal_) throw EndedBySignal{SIGPIPE};
    throw TerminalError(message);
  }
}

}  // namespace retinadiag
