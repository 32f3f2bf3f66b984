#include "services/terminal/screen_writer.hpp"

#include <cstring>
#include <utility>

namespace retinadiag {

void ScreenWriter::write(std::string_view shiftJis) {
  held_ += convert(shiftJis, room(kMostUtf8PerByte * shiftJis.size()));
}

std::size_t ScreenWriter::convert(std::string_view shiftJis, char* out) const {
  if (encoding_ == TerminalEncoding::Utf8) return shiftJisToUtf8(shiftJis, out);
  shiftJis.copy(out, shiftJis.size());
  return shiftJis.size();
}

void ScreenWriter::flush() {
  if (held_ == 0) return;
  const std::size_t count = held_;
  // Given up even when the write is cut short (a keyboard break during it):
  // nothing goes twice.
  held_ = 0;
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
