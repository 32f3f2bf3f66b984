// Memory running out while the questionnaire runs: the program ends through
// the abort exit, as for a keyboard break, after a message of its own.
// Before it starts: a message in the user's language and exit status 1.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <fstream>
#include <new>
#include <string>

#include "in_process/in_process.hpp"
#include "support/design_texts.hpp"
#include "support/japanese_locales.hpp"
#include "support/program_run.hpp"
#include "support/pty_session.hpp"
#include "support/shipped_texts.hpp"

namespace {

using namespace retinadiag;
using rdtest::CollectedOutput;
using rdtest::ScriptedKeys;

// As the terminal shows them: the message, the abort text of the data file,
// white, a line break and the attributes off.
const std::string kMemoryMessage = rdtest::designText("OutOfMemoryText");
const std::string kAbortText = rdtest::shippedText("abort.text");
const std::string kAbortEnd = kMemoryMessage + kAbortText + "\x1b[37m\r\n\x1b[0m";

const std::string kPass = "nn0.8.\r0.6.\r0.4.\r1.0.\r0.9.\r0.5.\rpemo.\rnnbn.\r";

// Keys, and then an allocation that fails where the next key is read.
class KeysThenNoMemory : public ScriptedKeys {
 public:
  using ScriptedKeys::ScriptedKeys;
  std::size_t read(char* buffer, std::size_t size) override {
    std::size_t n = ScriptedKeys::read(buffer, size);
    if (n == 0) throw std::bad_alloc();
    return n;
  }
};

TEST(MemoryRunningOut, EndsThroughTheAbortExit) {
  // Within an entry, and at a key wait after whole passes that filled the store.
  for (const std::string& keys : {std::string("nn0.8.\r0."), kPass + kPass + "n"}) {
    SCOPED_TRACE(rdtest::printable(keys));
    KeysThenNoMemory source(keys);
    CollectedOutput output;
    ConsoleStack<> stack({source, output});
    EXPECT_EQ(runProgram(stack.io(), rdtest::sourceWording()), 0);
    const std::string& out = output.bytes();
    ASSERT_GE(out.size(), kAbortEnd.size());
    EXPECT_EQ(rdtest::printable(out.substr(out.size() - kAbortEnd.size())),
              rdtest::printable(kAbortEnd));
  }
}

// The process's own size, as the kernel counts it against RLIMIT_AS.
rlim_t addressSpaceOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string word; status >> word;) {
    if (word != "VmSize:") continue;
    rlim_t kilobytes = 0;
    status >> kilobytes;
    return kilobytes * 1024;
  }
  ADD_FAILURE() << "no VmSize for " << pid;
  return 0;
}

// The real thing under a terminal: a limit on the address space a little
// above what the program takes at its title screen, then passes until the
// answer store and the resume points no longer fit.
TEST(MemoryRunningOut, UnderAnAddressSpaceLimitAtATerminal) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "AddressSanitizer's allocator ends the process itself when memory runs out";
#endif
  rdtest::PtyOptions options;
  options.feedScreen = false;  // megabytes of screens; only the end matters
  rdtest::PtySession s(options);
  ASSERT_TRUE(s.waitForOutput(rdtest::designText("TitlePromptText"))) << s.describe();
  const rlim_t limit = addressSpaceOf(s.pid()) + (256 << 10);
  const rlimit bound{limit, limit};
  ASSERT_EQ(prlimit(s.pid(), RLIMIT_AS, &bound, nullptr), 0);
  // A few passes at a time, each batch sent once the one before has reached
  // the closing menu, so that what is left unread when it ends fits the
  // terminal's input queue.
  const std::string closingMenu = rdtest::designText("ClosingMenuText");
  std::string passes;
  for (int i = 0; i < 20; ++i) passes += kPass;
  std::size_t from = 0;
  for (int sent = 0; s.running() && sent < 100'000; sent += 20) {
    s.send(passes);
    for (int i = 0; i < 20 && s.waitForOutput(closingMenu, from); ++i)
      from = s.output().find(closingMenu, from) + closingMenu.size();
  }
  EXPECT_TRUE(s.wait().exitedWith(0)) << s.wait().describe();
  // Which allocation fails first rests on the heap's layout, so the message
  // starts wherever the cursor stood and may wrap after column 80, which the
  // terminal gets as CR LF: the line breaks are left out of the comparison.
  auto withoutLineBreaks = [](std::string bytes) {
    for (std::size_t at; (at = bytes.find("\r\n")) != std::string::npos;) bytes.erase(at, 2);
    return bytes;
  };
  const std::string expected = withoutLineBreaks(kAbortEnd);
  const std::string& whole = s.output();
  const std::string out =
      withoutLineBreaks(whole.substr(whole.size() > 2000 ? whole.size() - 2000 : 0));
  const std::size_t end = out.rfind(expected);
  ASSERT_NE(end, std::string::npos)
      << rdtest::printable(out.substr(out.size() > 400 ? out.size() - 400 : 0));
  // Nothing may follow.
  EXPECT_EQ(out.size() - end, expected.size()) << rdtest::printable(out.substr(end));
  EXPECT_EQ(s.sttySettings(), s.initialSttySettings()) << s.sttyDescription();
}

// Under every address-space limit from where the program cannot even be
// loaded up to where it starts: refused by the loader, started (and perhaps
// ended by the abort exit when memory runs out on the title), or told
// "not enough memory" with exit status 1; never a bare exception name nor
// std::terminate. In Japanese once the locale has room to load.
TEST(MemoryRunningOut, AtStartUnderAnAddressSpaceLimit) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "AddressSanitizer's allocator ends the process itself when memory runs out";
#endif
  const std::string japanese = "retinadiag: メモリが足りないため起動できません\n";
  const std::string english = "retinadiag: not enough memory to start\n";
  rdtest::RunOptions options;
  options.program = "/bin/sh";
  options.env = rdtest::inLocale("ja_JP.UTF-8");
  auto runUnder = [&](int kilobytes) {
    options.args = {"-c", "ulimit -v " + std::to_string(kilobytes) + "; exec \"$0\"",
                    RETINADIAG_BINARY};
    return rdtest::runChild("\x03", options);
  };
  // The loader's own refusals, before the program has a say.
  auto loaderRefused = [](const rdtest::RunResult& r) {
    return r.status.exitedWith(127) || r.err.find("shared libraries") != std::string::npos ||
           r.err.find("cannot allocate TLS") != std::string::npos;
  };
  // The smallest limit, in steps of 64 KB, at which the questionnaire starts.
  int starts = 2048;
  while (starts < 65536 && !runUnder(starts).status.exitedWith(0)) starts += 64;
  ASSERT_LT(starts, 65536) << runUnder(starts).describe();
  int refusedInJapanese = 0, refused = 0;
  for (int kilobytes = starts - 512; kilobytes < starts + 64; kilobytes += 4) {
    SCOPED_TRACE("ulimit -v " + std::to_string(kilobytes));
    rdtest::RunResult r = runUnder(kilobytes);
    if (loaderRefused(r)) continue;
    EXPECT_EQ(r.err.find("terminate"), std::string::npos) << r.describe();
    EXPECT_EQ(r.err.find("bad_alloc"), std::string::npos) << r.describe();
    if (r.status.exitedWith(0)) {
      // Started: the title, or memory ran out while it was drawn and the
      // abort exit ended the questionnaire.
      const bool ranOutAfterStart =
          r.out.size() >= kAbortEnd.size() &&
          r.out.compare(r.out.size() - kAbortEnd.size(), kAbortEnd.size(), kAbortEnd) == 0;
      EXPECT_TRUE(r.out.find(rdtest::designText("TitlePromptText")) != std::string::npos ||
                  ranOutAfterStart)
          << r.describe();
      continue;
    }
    EXPECT_TRUE(r.status.exitedWith(1)) << r.describe();
    EXPECT_TRUE(r.err == japanese || r.err == english) << r.describe();
    EXPECT_EQ(r.out, "") << r.describe();
    ++refused;
    refusedInJapanese += r.err == japanese;
  }
  EXPECT_GT(refused, 0) << "no limit was tight enough for the message";
  if (RETINADIAG_CATALOG_BUILT) {
    EXPECT_GT(refusedInJapanese, 0);
  }
}

}  // namespace
