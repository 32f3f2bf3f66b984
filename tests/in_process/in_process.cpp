#include "in_process/in_process.hpp"

namespace rdtest {
namespace {

// Keys that note how much had been written when they ran out: what the
// screen showed while the program waited for the next key.
class NotingKeys : public ScriptedKeys {
 public:
  NotingKeys(std::string_view keys, std::size_t chunk, const CollectedOutput& output)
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

}  // namespace

const retinadiag::Wording& sourceWording() {
  static const retinadiag::Wording wording =
      retinadiag::loadWording(std::string(RETINADIAG_SOURCE_DIR) + "/data/retinadiag-texts.toml");
  return wording;
}

InProcessRun runSession(std::string_view keys, retinadiag::TerminalEncoding encoding,
                        std::size_t chunk, const retinadiag::Wording& wording) {
  CollectedOutput output;
  NotingKeys source(keys, chunk, output);
  runWith(source, output, encoding, wording);
  return {output.bytes(), output.bytes().substr(0, source.writtenBefore())};
}

}  // namespace rdtest
