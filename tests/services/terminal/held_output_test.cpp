// The output held between waits for input reaches standard output on the
// ways out that come while some is held: a signal that ends the program and
// a crash signal. Keys come from a file and the output goes to a file, so the
// program never waits and sends only whole buffers until it ends.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "support/design_texts.hpp"
#include "support/file_bytes.hpp"
#include "support/program_run.hpp"
#include "support/pty_session.hpp"
#include "support/temp_dir.hpp"

namespace {

// Keys from a pipe that runs dry before its end: what was drawn for the keys
// so far is on the screen while the program waits for more.
TEST(HeldOutputFromAPipe, IsSentWhenThePipeRunsDry) {
  rdtest::PtyOptions o;
  o.argv = {"/bin/bash", "-c", "exec \"$0\" < <(printf n; exec sleep 10)", RETINADIAG_BINARY};
  rdtest::PtySession s(o);
  EXPECT_TRUE(
      s.waitForText(rdtest::designLine("QuestionBoxText", 4), std::chrono::milliseconds(5000)))
      << s.describe();
}

// Wrong keys at the title screen: each one draws it again.
constexpr std::size_t kWrongKeys = 200000;
// The title screen's prompt, after which the program waits for a key.
const std::string kPromptEnd = rdtest::designText("TitlePromptText");

class HeldOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    rlimit noCore{0, 0};  // no core file from the crash row
    setrlimit(RLIMIT_CORE, &noCore);
    std::ofstream(keys(), std::ios::binary) << std::string(kWrongKeys, 'x');
  }

  // Starts the program, stops it once it has sent a first buffer, sends
  // `signal` while it is stopped and lets it go on. Returns what it wrote,
  // and in `beforeSignal` how much it had written while stopped.
  std::string outputAfter(int signal, rdtest::ExitStatus& status, off_t& beforeSignal) {
    const std::string out = dir_.path() / "out";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, keys().c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char program[] = RETINADIAG_BINARY;
    char* argv[] = {program, nullptr};
    char lang[] = "LANG=C.UTF-8", all[] = "LC_ALL=C.UTF-8";
    char* env[] = {lang, all, nullptr};
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, program, &files, nullptr, argv, env), 0);
    posix_spawn_file_actions_destroy(&files);
    struct stat written {};
    int wait = 0;
    for (int tries = 0; stat(out.c_str(), &written) != 0 || written.st_size == 0; ++tries) {
      if (tries == 10000 || waitpid(pid, &wait, WNOHANG) == pid) {
        ADD_FAILURE() << "the program sent nothing";
        kill(pid, SIGKILL);
        waitpid(pid, &wait, 0);
        return {};
      }
      usleep(1000);
    }
    kill(pid, SIGSTOP);
    waitpid(pid, &wait, WUNTRACED);
    stat(out.c_str(), &written);
    beforeSignal = written.st_size;
    kill(pid, signal);
    kill(pid, SIGCONT);
    while (waitpid(pid, &wait, 0) == pid && !WIFEXITED(wait) && !WIFSIGNALED(wait)) {
    }
    status = rdtest::toExitStatus(wait);
    return rdtest::fileBytes(out);
  }
  std::string keys() const { return dir_.path() / "keys"; }

  rdtest::TempDir dir_;
};

TEST_F(HeldOutput, ReachesTheOutputWhenASignalEndsTheProgram) {
  // Enough of the same session to hold what the stopped program wrote: half
  // its keys. The program sends some 800 bytes a key, so a tenth of them
  // (16 MB) was sent within the few milliseconds between its first write
  // seen here and the stop on a busy machine.
  rdtest::RunOptions options;
  options.stdinKind = rdtest::RunOptions::Stdin::File;
  const std::string whole = rdtest::runChild(std::string(kWrongKeys / 2, 'x'), options).out;
  struct Case {
    const char* why;
    int signal;
    bool endsAtAWait;  // acted on at the next read, where the prompt stands
  } cases[] = {
      {"SIGTERM is acted on at the next read", SIGTERM, true},
      {"so is SIGHUP", SIGHUP, true},
      {"a crash signal ends it wherever it stands", SIGSEGV, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A crash signal that stops the program just after a write has nothing
    // held to send; tries find one that comes while bytes are held. On a
    // machine busy writing files a write takes longer, and more of the tries
    // land just after one.
    bool grew = false;
    for (int tries = 0; tries < (c.endsAtAWait ? 1 : 30) && !grew; ++tries) {
      rdtest::ExitStatus status;
      off_t beforeSignal = 0;
      std::string out = outputAfter(c.signal, status, beforeSignal);
      if (out.empty()) break;
      EXPECT_TRUE(status.killedBy(c.signal)) << status.describe();
      // The attributes go off after the last of the session's bytes.
      const std::string attributesOff = "\x1b[0m";
      ASSERT_TRUE(out.ends_with(attributesOff)) << rdtest::printable(out.substr(out.size() - 200));
      out.resize(out.size() - attributesOff.size());
      ASSERT_LT(out.size(), whole.size()) << "the signal came too late to be of use";
      auto differ = std::mismatch(out.begin(), out.end(), whole.begin()).first - out.begin();
      ASSERT_EQ(static_cast<std::size_t>(differ), out.size())
          << "not the session's own bytes from byte " << differ
          << " on: " << rdtest::printable(out.substr(static_cast<std::size_t>(differ), 80));
      // Held bytes were sent after the signal: the output grew while the
      // program had no input left to wait for.
      grew = static_cast<off_t>(out.size()) > beforeSignal;
      if (c.endsAtAWait) {
        EXPECT_TRUE(out.ends_with(kPromptEnd)) << rdtest::printable(out.substr(out.size() - 200));
      }
    }
    EXPECT_TRUE(grew);
  }
}

// A keyboard break from outside (SIGINT) while the program's last output is
// being written, from a file of keys to an output nobody reads yet: the
// program has nothing left to break off, so the output still arrives whole
// and the program ends as it would have.
TEST(LastOutput, GoesOnThroughAKeyboardBreak) {
  const std::string pass = "nn0.8.\n0.6.\n0.4.\n1.0.\n0.9.\n0.5.\npemo.\nnnbm.\n";
  rdtest::RunOptions options;
  options.stdinKind = rdtest::RunOptions::Stdin::File;
  const rdtest::RunResult whole = rdtest::runChild(pass, options);
  ASSERT_TRUE(whole.status.exitedWith(0)) << whole.describe();

  rdtest::TempDir dir;
  const std::string keys = dir.path() / "keys";
  std::ofstream(keys, std::ios::binary) << pass;
  // A pipe already full: the program's only write (at its end) waits there
  // before it has written a byte.
  int output[2];
  ASSERT_EQ(pipe(output), 0);
  fcntl(output[1], F_SETFL, O_NONBLOCK);
  std::size_t filled = 0;
  for (char block[4096]; write(output[1], block, sizeof block) > 0;) filled += sizeof block;
  for (char byte = 0; write(output[1], &byte, 1) == 1;) ++filled;
  fcntl(output[1], F_SETFL, 0);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, keys.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&files, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&files, output[0]);
  char program[] = RETINADIAG_BINARY;
  char* argv[] = {program, nullptr};
  char lang[] = "LANG=C.UTF-8", all[] = "LC_ALL=C.UTF-8";
  char* env[] = {lang, all, nullptr};
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, program, &files, nullptr, argv, env), 0);
  posix_spawn_file_actions_destroy(&files);
  close(output[1]);

  // Blocked in write(2), system call 1: the break comes in the middle of it.
  bool writing = false;
  for (int tries = 0; tries < 5000 && !writing; ++tries) {
    std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
    std::string number;
    writing = call >> number && number == "1";
    if (!writing) usleep(1000);
  }
  EXPECT_TRUE(writing) << "the program never waited in its write";
  kill(pid, SIGINT);
  usleep(50000);

  std::string out;
  for (char block[4096];;) {
    ssize_t count = read(output[0], block, sizeof block);
    if (count <= 0) break;
    out.append(block, static_cast<std::size_t>(count));
  }
  close(output[0]);
  int wait = 0;
  waitpid(pid, &wait, 0);
  rdtest::ExitStatus status = rdtest::toExitStatus(wait);
  EXPECT_TRUE(status.exitedWith(0)) << status.describe();
  ASSERT_GE(out.size(), filled);
  const std::string sent = out.substr(filled);
  EXPECT_TRUE(sent == whole.out) << sent.size() << " bytes, a whole run " << whole.out.size()
                                 << "; they end in "
                                 << rdtest::printable(sent.substr(
                                        sent.size() - std::min<std::size_t>(sent.size(), 40)));
}

}  // namespace
