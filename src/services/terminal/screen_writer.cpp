#include "services/terminal/screen_writer.hpp"

#include <cstring>
#include <utility>

namespace retinadiag {

void ScreenWriter::write(std::string_view shiftJis) {
  if (encoding_ == TerminalEncoding::Utf8) {
    held_ += shiftJisToUtf8(shiftJis, room(kMostUtf8PerByte * shiftJis.size()));
  } else {
    writeAsIs(shiftJis);
  }
}

void ScreenWriter::flush() {
  if (held_ == 0) return;
  const std::size_t count = held_;
  // Given up even when the write is cut short (a keyboard break during it):
  // nothing goes twice.
  held_ = 0;
  passed_ += count;
  terminal_.write({bytes_.get(), count});
}

void ScreenWriter::makeRoom(std::size_t count) {
  if (held_ + count > kMostHeld) flush();
  if (held_ + count <= size_) return;
  std::unique_ptr<char[]> larger(new char[held_ + count]);
  std::memcpy(larger.get(), bytes_.get(), held_);
  bytes_ = std::move(larger);
  size_ = held_ + count;
}

}  // namespace retinadiag
