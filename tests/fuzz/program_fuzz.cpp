// The whole questionnaire driven by the fuzzer's bytes as keys, on a UTF-8
// terminal or a Shift-JIS one, the keys read whole or 1 to 8 bytes at a
// time, as the first byte says. Besides crashes and sanitizer reports it
// checks what the screen relies on: only the known control sequences are
// sent, the output is valid UTF-8 or whole Shift-JIS glyphs, and no typed
// line grows past its limit. That the keys do not depend on how the reads
// are split is key_fuzz's to check.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "in_process/in_process.hpp"

namespace {

using namespace retinadiag;
using namespace rdtest;

// More output than any session of this size can make means a loop that no
// longer waits for keys.
constexpr std::size_t kOutputBound = 64u << 20;

class BoundedOutput : public CollectedOutput {
 public:
  void write(std::string_view bytes) override {
    CollectedOutput::write(bytes);
    if (this->bytes().size() > kOutputBound) __builtin_trap();
  }
};

class CheckedKeyboard : public Keyboard {
 public:
  using Keyboard::Keyboard;
  void readLine(KeyboardLine& line) override {
    Keyboard::readLine(line);
    // The line, perhaps the end-of-input byte, then CR LF.
    if (line.bytes.size() > kKeyboardLineLimit + 3) __builtin_trap();
  }
};

// The program's objects for one encoding, made once and reset for each run,
// so that a run costs the program's work and not its making.
struct Program {
  explicit Program(TerminalEncoding encoding) : stack({keys, output, encoding}) {}

  const std::string& run(std::string_view typed, std::size_t chunk) {
    keys.reset(typed, chunk);
    output.clear();
    stack.reset();
    runProgram(stack.io(), sourceWording());
    return output.bytes();
  }

  ScriptedKeys keys{""};
  BoundedOutput output;
  ConsoleStack<CheckedKeyboard> stack;
};

// The checks below go over every byte of the output. They are the harness's
// own: their branches say nothing about the program, so they are built
// without coverage, which would cost more than the checking and steer the
// fuzzer towards outputs that merely differ in length or mix of bytes.
#define UNCOVERED [[clang::no_sanitize("coverage")]]

// ESC [ 2 J, ESC [ H, ESC [ r;c H, ESC [ n A, ESC [ A, ESC [ n G,
// ESC [ 8 M and ESC [ n;...m, and nothing else.
UNCOVERED bool knownSequences(std::string_view out) {
  for (std::size_t i = out.find('\x1b'); i != std::string_view::npos; i = out.find('\x1b', i + 1)) {
    if (i + 1 >= out.size() || out[i + 1] != '[') return false;
    std::size_t j = i + 2;
    while (j < out.size() && ((out[j] >= '0' && out[j] <= '9') || out[j] == ';')) ++j;
    if (j >= out.size()) return false;
    std::string_view parameters = out.substr(i + 2, j - i - 2);
    switch (out[j]) {
      case 'm':
      case 'H':
        break;
      case 'J':
      case 'M':
        if (parameters != (out[j] == 'J' ? "2" : "8")) return false;
        break;
      case 'A':
      case 'G':
        if (parameters.find(';') != std::string_view::npos) return false;
        break;
      default:
        return false;
    }
  }
  return true;
}

// Eight bytes below 0x80 from `at` on: most of the output is ASCII, checked
// a word at a time.
UNCOVERED bool eightAscii(std::string_view s, std::size_t at) {
  if (s.size() - at < 8) return false;
  std::uint64_t word;
  std::memcpy(&word, s.data() + at, sizeof word);
  return (word & 0x8080808080808080u) == 0;
}

// Each character whole and in its shortest form, no surrogate, nothing past
// U+10FFFF: the second byte's range depends on the first.
UNCOVERED bool validUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    if (eightAscii(s, i)) {
      i += 8;
      continue;
    }
    auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = b < 0x80                 ? 1
                    : b >= 0xC2 && b <= 0xDF ? 2
                    : b >= 0xE0 && b <= 0xEF ? 3
                    : b >= 0xF0 && b <= 0xF4 ? 4
                                             : 0;
    if (n == 0 || i + n > s.size()) return false;
    const unsigned char low = b == 0xE0 ? 0xA0 : b == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = b == 0xED ? 0x9F : b == 0xF4 ? 0x8F : 0xBF;
    if (n > 1) {
      auto second = static_cast<unsigned char>(s[i + 1]);
      if (second < low || second > high) return false;
    }
    for (std::size_t k = 2; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// One-byte codes (ASCII, half-width katakana) and two-byte codes of a lead
// byte 0x81-0x9F or 0xE0-0xFC and a trail byte 0x40-0x7E or 0x80-0xFC; no
// byte of a glyph split from the other.
UNCOVERED bool wholeShiftJis(std::string_view s) {
  auto lead = [](unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); };
  auto trail = [](unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; };
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (eightAscii(s, i)) {
      i += 7;
      continue;
    }
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) continue;
    if (!lead(b) || i + 1 >= s.size() || !trail(static_cast<unsigned char>(s[i + 1]))) return false;
    ++i;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view keys(reinterpret_cast<const char*>(data), size);
  // The first byte, also a key, picks the terminal's encoding and how the
  // reads are split: whole, or 1 to 8 bytes at a time.
  const unsigned first = size > 0 ? data[0] : 0;
  static Program utf8(TerminalEncoding::Utf8), shiftJis(TerminalEncoding::ShiftJis);
  Program& program = first % 2 ? shiftJis : utf8;
  const std::size_t chunk = first / 2 % 9;
  const std::string& out = program.run(keys, chunk == 0 ? 4096 : chunk);
  const bool encoded = &program == &utf8 ? validUtf8(out) : wholeShiftJis(out);
  if (!knownSequences(out) || !encoded) __builtin_trap();
  return 0;
}
