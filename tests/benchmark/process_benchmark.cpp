// The built program as a whole process, each figure beside its floor in the
// same run: the CPU of a scripted session beside cat writing the same bytes
// to /dev/null; the question screen through a pseudo-terminal beside a
// process that sends the same bytes in one write; the echo of a typed key;
// and the write(2) calls per wait for input. docs/performance.md has the
// figures.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "benchmark/pass_keys.hpp"
#include "support/file_bytes.hpp"
#include "support/temp_dir.hpp"

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what);
}

// Writes `bytes` to a new file at `path` and gives the path.
std::string writtenFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

struct ChildCost {
  double cpuSeconds;  // user and system
  long writes;        // write(2) calls and their kin, from /proc/PID/io
};

// The write calls of a child that has ended but is not yet reaped.
long writesOf(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  for (std::string word; io >> word;) {
    if (word == "syscw:") {
      long count = 0;
      io >> count;
      return count;
    }
  }
  return -1;
}

// Runs argv with standard input from `in` and standard output to `out`.
ChildCost run(const std::vector<std::string>& argv, const std::string& in, const std::string& out) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  char lang[] = "LANG=C.UTF-8", all[] = "LC_ALL=C.UTF-8";
  char* env[] = {lang, all, nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], &files, nullptr, args.data(), env) != 0) fail("spawn " + argv[0]);
  posix_spawn_file_actions_destroy(&files);
  siginfo_t info{};
  waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
  long writes = writesOf(pid);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail(argv[0] + " did not end with 0");
  auto seconds = [](timeval t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return {seconds(usage.ru_utime) + seconds(usage.ru_stime), writes};
}

// N passes, then the end of the input: the program's CPU beside that of cat
// writing the program's own output to /dev/null, and its writes per pass.
// The two run in turn; beside the ratio of the means, the ratio of the least
// CPU each took, as other work on the machine only ever adds to a figure.
void BM_SessionBesideCat(benchmark::State& state) {
  const auto passes = state.range(0);
  rdtest::TempDir scratch;
  std::string keys;
  for (std::int64_t i = 0; i < passes; ++i) keys += rdtest::kPass;
  const std::string keyFile = writtenFile(scratch.path() / "keys", keys);
  // The program's own output, for cat to write; run() makes the file.
  const std::string outFile = (scratch.path() / "out").string();
  run({RETINADIAG_BINARY}, keyFile, outFile);
  const std::string output = rdtest::fileBytes(outFile);
  double program = 0, cat = 0;
  double leastProgram = 1e9, leastCat = 1e9;
  long writes = 0;
  for (auto _ : state) {
    ChildCost p = run({RETINADIAG_BINARY}, keyFile, "/dev/null");
    ChildCost c = run({"/bin/cat", outFile}, "/dev/null", "/dev/null");
    program += p.cpuSeconds;
    cat += c.cpuSeconds;
    leastProgram = std::min(leastProgram, p.cpuSeconds);
    leastCat = std::min(leastCat, c.cpuSeconds);
    writes += p.writes;
    state.SetIterationTime(p.cpuSeconds);
  }
  auto n = static_cast<double>(state.iterations());
  state.counters["program_cpu_ms"] = program / n * 1e3;
  state.counters["cat_cpu_ms"] = cat / n * 1e3;
  state.counters["cpu_ratio"] = program / cat;
  state.counters["cpu_ratio_least"] = leastCat > 0 ? leastProgram / leastCat : 0;
  state.counters["writes_per_pass"] = static_cast<double>(writes) / n / static_cast<double>(passes);
  state.counters["output_bytes"] = static_cast<double>(output.size());
}
BENCHMARK(BM_SessionBesideCat)
    ->Arg(1)
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SessionBesideCat)
    ->Arg(10000)
    ->Iterations(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---- Through a pseudo-terminal ----

// A child on the slave side of a fresh 80x25 pseudo-terminal, raw as the
// program sets it, read from the master side.
class Pty {
 public:
  // Runs the program, or, with `reply` given, a process that answers each
  // byte it reads with `reply` in one write.
  explicit Pty(const std::string* reply = nullptr) {
    winsize size{25, 80, 0, 0};
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) fail("forkpty");
    if (pid_ == 0) {
      if (reply) answer(*reply);
      setenv("LANG", "C.UTF-8", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      setenv("TERM", "xterm", 1);
      execl(RETINADIAG_BINARY, RETINADIAG_BINARY, static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Pty() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    close(master_);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  void send(std::string_view bytes) {
    if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      fail("write to the pty");
  }
  // Reads until `count` bytes have come.
  std::string read(std::size_t count) {
    std::string got;
    char buffer[65536];
    while (got.size() < count) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0) fail("no output from the pty");
      ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) fail("the pty closed");
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }
  // Everything written until the child waits for input again.
  std::string readUntilWaiting() {
    std::string got;
    char buffer[65536];
    for (;;) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 1) > 0) {
        ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) fail("the pty closed");
        got.append(buffer, static_cast<std::size_t>(n));
      } else if (waiting()) {
        return got;
      }
    }
  }
  long writes() const { return writesOf(pid_); }

 private:
  // In a wait for input: blocked in ppoll (the program) or read (the floor).
  bool waiting() const {
    std::ifstream call("/proc/" + std::to_string(pid_) + "/syscall");
    long number = -1;
    call >> number;
    if (!call) return false;
    pollfd p{master_, POLLIN, 0};
    return (number == SYS_ppoll || number == SYS_read) && poll(&p, 1, 0) == 0;
  }

  [[noreturn]] static void answer(const std::string& reply) {
    termios raw{};
    tcgetattr(STDIN_FILENO, &raw);
    cfmakeraw(&raw);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    char key;
    while (::read(STDIN_FILENO, &key, 1) == 1)
      if (::write(STDOUT_FILENO, reply.data(), reply.size()) < 0) break;
    _exit(0);
  }

  int master_ = -1;
  pid_t pid_ = -1;
};

double elapsedSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The question screen drawn again (a wrong key there), from the key typed
// to its last byte read, beside the same bytes sent in one write by a
// process that does nothing else; and the program's writes per wait.
void BM_QuestionScreenThroughPty(benchmark::State& state) {
  Pty program;
  program.readUntilWaiting();
  program.send("n");
  program.readUntilWaiting();
  program.send("x");
  const std::string screen = program.readUntilWaiting();
  Pty floor(&screen);
  double programTime = 0, floorTime = 0;
  long writesBefore = program.writes();
  for (auto _ : state) {
    auto start = Clock::now();
    program.send("x");
    program.read(screen.size());
    double p = elapsedSince(start);
    start = Clock::now();
    floor.send("x");
    floor.read(screen.size());
    double f = elapsedSince(start);
    programTime += p;
    floorTime += f;
    state.SetIterationTime(p);
  }
  auto n = static_cast<double>(state.iterations());
  state.counters["program_us"] = programTime / n * 1e6;
  state.counters["one_write_us"] = floorTime / n * 1e6;
  state.counters["time_ratio"] = programTime / floorTime;
  state.counters["writes_per_wait"] = static_cast<double>(program.writes() - writesBefore) / n;
  state.counters["screen_bytes"] = static_cast<double>(screen.size());
}
BENCHMARK(BM_QuestionScreenThroughPty)
    ->Iterations(500)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// A digit typed in the answer input, from the key to its echo, then erased
// again with Backspace; and the writes per wait over both keys.
void BM_KeyEchoThroughPty(benchmark::State& state) {
  Pty program;
  program.readUntilWaiting();
  program.send("n");
  program.readUntilWaiting();
  program.send("n");
  program.readUntilWaiting();
  double echoTime = 0;
  long writesBefore = program.writes();
  for (auto _ : state) {
    auto start = Clock::now();
    program.send("0");
    program.read(1);
    double echo = elapsedSince(start);
    echoTime += echo;
    state.SetIterationTime(echo);
    program.readUntilWaiting();
    program.send("\x7f");
    program.readUntilWaiting();
  }
  auto n = static_cast<double>(state.iterations());
  state.counters["echo_us"] = echoTime / n * 1e6;
  state.counters["writes_per_wait"] = static_cast<double>(program.writes() - writesBefore) / n / 2;
}
BENCHMARK(BM_KeyEchoThroughPty)->Iterations(500)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
