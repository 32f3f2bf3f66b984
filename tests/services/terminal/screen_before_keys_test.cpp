// The screen goes to the terminal before each read of keys, where the program
// may wait: every echo is shown before the keyboard is asked again, and keys
// read ahead are echoed with the next read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "in_process/in_process.hpp"

namespace {

using namespace retinadiag;

// Scripted keys that note what had reached the terminal at each read.
class WatchedKeys : public rdtest::ScriptedKeys {
 public:
  WatchedKeys(std::string_view keys, std::size_t chunk, const rdtest::CollectedOutput& output)
      : ScriptedKeys(keys, chunk), output_(output) {}
  std::size_t read(char* buffer, std::size_t size) override {
    sentAtReads.push_back(output_.bytes());
    return ScriptedKeys::read(buffer, size);
  }
  std::vector<std::string> sentAtReads;

 private:
  const rdtest::CollectedOutput& output_;
};

TEST(ScreenBeforeKeys, SendsTheEchoesBeforeEachRead) {
  const struct {
    const char* why;
    std::string keys;
    std::size_t chunk;
    std::vector<std::string> sentAtReads;
  } cases[] = {
      {"one key a read: each echo before the next read; Enter's CR LF before the end is read",
       "ab.\r",
       1,
       {"", "a", "ab", "ab.", "ab.\r\n"}},
      {"two lines in one read: both echoed, then sent when the end is read",
       "ab.\rcd.\r",
       4096,
       {"", "ab.\r\ncd.\r\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    rdtest::CollectedOutput output;
    WatchedKeys keys(c.keys, c.chunk, output);
    ConsoleStack<> stack({keys, output});
    while (!stack.io().readTerm().isName(kEndOfInputName)) {
    }
    EXPECT_EQ(keys.sentAtReads, c.sentAtReads);
  }
}

// A single key, too, is echoed before the next read.
TEST(ScreenBeforeKeys, SendsAKeysEchoBeforeTheNextRead) {
  rdtest::CollectedOutput output;
  WatchedKeys keys(" x", 1, output);
  ConsoleStack<> stack({keys, output});
  EXPECT_EQ(stack.io().readKey(), 'x');
  EXPECT_EQ(keys.sentAtReads, (std::vector<std::string>{"", " "}));
}

}  // namespace
