// OutputBuffer: the bytes on their way to standard output, held until the
// program is about to wait for input, the buffer is full, or the program
// ends. A plain array of static storage with indices a signal handler may
// read, so that a handler can still send what is held with write(2) and no
// allocation.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace retinadiag {

class OutputBuffer {
 public:
  static constexpr std::size_t kCapacity = 64 * 1024;

  // Takes as much of `bytes` as there is room for; returns how many it took.
  std::size_t take(std::string_view bytes) {
    auto end = static_cast<std::size_t>(end_);
    std::size_t count = std::min(bytes.size(), kCapacity - end);
    std::memcpy(bytes_ + end, bytes.data(), count);
    end_ = static_cast<sig_atomic_t>(end + count);
    return count;
  }
  bool empty() const { return end_ <= begin_; }
  // Async-signal-safe: what is held offered to standard output in one
  // write(2), or again once an output left non-blocking by another program
  // has drained; returns what the write returned (errno set for -1; EINTR
  // also when a signal breaks that wait). The bytes it did not take are held
  // again.
  ssize_t sendOnce();
  // Async-signal-safe: writes what is held to standard output as far as it
  // goes, ignoring errors; for the ways out where nobody can be told.
  void sendAsFarAsItGoes();
  // What is held given up, never to be sent; not while a write is under way.
  void drop() {
    begin_ = 0;
    end_ = 0;
  }

 private:
  // What is held, oldest byte first, handed over to a write(2): from now on
  // a signal handler does not send it again.
  std::string_view handOver();
  // The write took the first `count` of the bytes handed over; the rest are
  // held again.
  void written(std::string_view handed, std::size_t count);

  char bytes_[kCapacity];
  // Held: bytes_[begin_, end_). end_ grows after the bytes are in place,
  // begin_ passes bytes before they are written, and both go back to 0 only
  // once nothing is held or being written: a handler never sends a byte
  // twice, nor one that is not there yet.
  volatile sig_atomic_t begin_ = 0;
  volatile sig_atomic_t end_ = 0;
};

}  // namespace retinadiag
