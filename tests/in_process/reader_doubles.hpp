// Stand-ins for the keyboard and the screen when readTerm is driven from a
// test or a fuzz target.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "services/encoding/byte_sink.hpp"
#include "services/reader/keyboard_line.hpp"

namespace rdtest {

// Collects every byte the reader writes to the console.
class CapturedScreen : public retinadiag::ByteSink {
 public:
  void write(std::string_view bytes) override { bytes_.append(bytes); }
  const std::string& bytes() const { return bytes_; }
  void clear() { bytes_.clear(); }

 private:
  std::string bytes_;
};

// Hands out the given lines one by one, each followed by CR LF as the
// keyboard's editor does, then only the end of the input. With an echo
// screen it shows each line there as the keyboard would (byte 26 unseen).
class ScriptedEditor : public retinadiag::LineEditor {
 public:
  explicit ScriptedEditor(std::vector<std::string> lines, retinadiag::ByteSink* echo = nullptr)
      : lines_(std::move(lines)), echo_(echo) {}

  void readLine(retinadiag::KeyboardLine& line) override {
    line.bytes = linesRead_ < lines_.size() ? lines_[linesRead_]
                                            : std::string(1, retinadiag::kEndOfInputByte);
    line.next = 0;
    ++linesRead_;
    if (echo_ != nullptr) {
      std::string shown;
      for (char byte : line.bytes) {
        if (byte != retinadiag::kEndOfInputByte) shown += byte;
      }
      echo_->write(shown + "\r\n");
    }
    line.bytes += "\r\n";
  }

  std::size_t linesRead() const { return linesRead_; }

 private:
  std::vector<std::string> lines_;
  retinadiag::ByteSink* echo_;
  std::size_t linesRead_ = 0;
};

}  // namespace rdtest
