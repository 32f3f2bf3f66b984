// readTerm on arbitrary typed lines (the fuzzer's bytes cut at each LF, of
// any length), read entry after entry until the input ends. Besides crashes
// and sanitizer reports it checks that every entry read takes some input, so
// the loop always reaches the end of the input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "in_process/reader_doubles.hpp"
#include "services/reader/entry_reader.hpp"
#include "services/reader/term.hpp"

namespace {

using namespace retinadiag;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += static_cast<char>(data[i]);
    }
  }
  rdtest::ScriptedEditor editor(std::move(lines));
  rdtest::CapturedScreen screen;
  KeyboardLine line;
  auto position = [&] { return std::make_tuple(editor.linesRead(), line.next); };
  for (;;) {
    const auto before = position();
    const Term term = readTerm(line, editor, screen);
    if (term.isName(kEndOfInputName)) break;
    if (position() <= before || line.next > line.bytes.size()) __builtin_trap();
    formatTerm(term);
    screen.clear();
  }
  return 0;
}
