// Runs the questionnaire inside the test process: keys from a string (handed
// out in chunks of a chosen size), output collected as the terminal would
// receive it. No terminal settings or signals are touched.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "flow/program.hpp"
#include "services/console/console_stack.hpp"
#include "services/text_file/text_file.hpp"

namespace rdtest {

class ScriptedKeys : public retinadiag::ByteSource {
 public:
  explicit ScriptedKeys(std::string_view keys, std::size_t chunk = 4096) { reset(keys, chunk); }

  // Other keys, from their start.
  void reset(std::string_view keys, std::size_t chunk = 4096) {
    keys_ = keys;
    chunk_ = chunk == 0 ? 1 : chunk;
    next_ = 0;
  }

  std::size_t read(char* buffer, std::size_t size) override {
    std::size_t n = std::min({size, chunk_, keys_.size() - next_});
    std::copy_n(keys_.data() + next_, n, buffer);
    next_ += n;
    return n;
  }

 private:
  std::string_view keys_;
  std::size_t chunk_ = 1;
  std::size_t next_ = 0;
};

class CollectedOutput : public retinadiag::ByteSink {
 public:
  void write(std::string_view bytes) override { bytes_.append(bytes); }
  const std::string& bytes() const { return bytes_; }
  void clear() { bytes_.clear(); }

 private:
  std::string bytes_;
};

// Keys that note how much had been written when they ran out: what the
// screen showed while the program waited for the next key.
class NotingKeys : public ScriptedKeys {
 public:
  NotingKeys(std::string_view keys, const CollectedOutput& output, std::size_t chunk = 4096)
      : ScriptedKeys(keys, chunk), output_(output) {}
  std::size_t read(char* buffer, std::size_t size) override {
    std::size_t n = ScriptedKeys::read(buffer, size);
    if (n == 0 && !ranOut_) {
      ranOut_ = true;
      writtenBefore_ = output_.bytes().size();
    }
    return n;
  }
  // Everything when the keys never ran out.
  std::size_t writtenBefore() const { return ranOut_ ? writtenBefore_ : output_.bytes().size(); }

 private:
  const CollectedOutput& output_;
  bool ranOut_ = false;
  std::size_t writtenBefore_ = 0;
};

// The wording of the companion text file in the source tree.
const retinadiag::Wording& sourceWording();

// The program wired to the given keys and output, as on a terminal of the
// given encoding, with the given short texts.
void runWith(retinadiag::ByteSource& keys, retinadiag::ByteSink& output,
             retinadiag::TerminalEncoding encoding = retinadiag::TerminalEncoding::Utf8,
             const retinadiag::Wording& wording = sourceWording());

struct InProcessRun {
  std::string output;     // everything written
  std::string untilWait;  // what was written when the keys ran out
};

// The whole program on the given keys.
InProcessRun runSession(std::string_view keys,
                        retinadiag::TerminalEncoding encoding = retinadiag::TerminalEncoding::Utf8,
                        std::size_t chunk = 4096,
                        const retinadiag::Wording& wording = sourceWording());

}  // namespace rdtest
