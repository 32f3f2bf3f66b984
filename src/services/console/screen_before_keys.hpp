// ScreenBeforeKeys: the keys' source, with what the screen picture has drawn
// sent on before each read, as a read may wait for the keyboard. Keys that
// were read already are decoded without a send each: a line typed ahead, or
// replayed from a file, goes out in one piece with the next read, the same
// bytes in the same order.
#pragma once

#include <cstddef>

#include "services/console/screen_picture.hpp"
#include "services/terminal/key_decoder.hpp"

namespace retinadiag {

class ScreenBeforeKeys : public ByteSource {
 public:
  ScreenBeforeKeys(ByteSource& keys, ScreenPicture& picture) : keys_(keys), picture_(picture) {}

  std::size_t read(char* buffer, std::size_t size) override {
    picture_.flush();
    return keys_.read(buffer, size);
  }
  Redraw takeRedraw() override { return keys_.takeRedraw(); }

 private:
  ByteSource& keys_;
  ScreenPicture& picture_;
};

}  // namespace retinadiag
