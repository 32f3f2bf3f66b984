#include "services/terminal/screen_writer.hpp"

namespace retinadiag {

void ScreenWriter::write(std::string_view shiftJis) {
  if (encoding_ == TerminalEncoding::ShiftJis) {
    terminal_.write(shiftJis);
    return;
  }
  const std::size_t made = convert(shiftJis);
  terminal_.write({out_.data(), made});
}

void ScreenWriter::writeConstant(std::string_view shiftJis) {
  std::string* kept = encoding_ == TerminalEncoding::Utf8 ? kept_.find(shiftJis) : nullptr;
  if (kept == nullptr) {
    write(shiftJis);
    return;
  }
  if (kept->empty()) {
    const std::size_t made = convert(shiftJis);
    kept->assign(out_.data(), made);
  }
  terminal_.write(*kept);
}

std::size_t ScreenWriter::convert(std::string_view shiftJis) {
  if (out_.size() < kMostUtf8PerByte * shiftJis.size())
    out_.resize(kMostUtf8PerByte * shiftJis.size());
  return shiftJisToUtf8(shiftJis, out_.data());
}

}  // namespace retinadiag
