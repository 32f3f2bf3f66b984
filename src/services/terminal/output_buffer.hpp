// OutputBuffer: the bytes on their way to standard output, held until the
// program is about to wait for input, the buffer is full, or the program
// ends. A plain array of static storage with indices a signal handler may
// read, so that a handler can still send what is held with write(2) and no
// allocation.
#pragma once

#include <csignal>
#include <cstddef>
#include <string_view>

namespace retinadiag {

class OutputBuffer {
 public:
  static constexpr std::size_t kCapacity = 64 * 1024;

  // Takes as much of `bytes` as there is room for; returns how many it took.
  std::size_t take(std::string_view bytes);
  // What is held, oldest byte first.
  std::string_view held() const;
  bool empty() const { return end_ <= begin_; }
  // The oldest `count` bytes have reached the output.
  void sent(std::size_t count);
  // Async-signal-safe: writes what is held to standard output as far as it
  // goes, ignoring errors; for the ways out where nobody can be told.
  void sendAsFarAsItGoes();

 private:
  char bytes_[kCapacity];
  // Held: bytes_[begin_, end_). end_ grows after the bytes are in place, and
  // begin_ reaches end_ before both go back to 0, so a handler never sees a
  // byte twice or one that is not there yet.
  volatile sig_atomic_t begin_ = 0;
  volatile sig_atomic_t end_ = 0;
};

}  // namespace retinadiag
