#include "services/terminal/screen_writer.hpp"

namespace retinadiag {

void ScreenWriter::write(std::string_view shiftJis) {
  if (encoding_ == TerminalEncoding::ShiftJis) {
    terminal_.write(shiftJis);
    return;
  }
  if (out_.size() < kMostUtf8PerByte * shiftJis.size())
    out_.resize(kMostUtf8PerByte * shiftJis.size());
  terminal_.write({out_.data(), shiftJisToUtf8(shiftJis, out_.data())});
}

}  // namespace retinadiag
