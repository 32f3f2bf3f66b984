// ScreenBeforeKeys: the keys' source, with what the writer holds sent on
// before each read, as a read may wait for the keyboard. Keys that were read
// already are decoded without a send each: a line typed ahead, or replayed
// from a file, goes out in one piece with the next read, the same bytes in
// the same order.
#pragma once

#include <cstddef>

#include "services/terminal/key_decoder.hpp"
#include "services/terminal/screen_writer.hpp"

namespace retinadiag {

class ScreenBeforeKeys : public ByteSource {
 public:
  ScreenBeforeKeys(ByteSource& keys, ScreenWriter& writer) : keys_(keys), writer_(writer) {}

  std::size_t read(char* buffer, std::size_t size) override {
    writer_.flush();
    return keys_.read(buffer, size);
  }
  Redraw takeRedraw() override { return keys_.takeRedraw(); }

 private:
  ByteSource& keys_;
  ScreenWriter& writer_;
};

}  // namespace retinadiag
