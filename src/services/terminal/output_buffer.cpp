/*
 * Sends the held bytes with write(2): handOver claims them all, the write takes what it can, and
 * written puts the rest back for the next round.
 */
#include "services/terminal/output_buffer.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace retinadiag {

// Both indices can reach kCapacity, so a sig_atomic_t must hold it.
static_assert(OutputBuffer::kCapacity <= static_cast<std::size_t>(SIG_ATOMIC_MAX));

std::string_view OutputBuffer::handOver() {
  if (empty()) return {};
  auto begin = static_cast<std::size_t>(begin_);
  auto end = static_cast<std::size_t>(end_);
  begin_ = end_;
  return {bytes_ + begin, end - begin};
}

void OutputBuffer::written(std::string_view handed, std::size_t count) {
  if (count < handed.size()) {
    begin_ = static_cast<sig_atomic_t>(handed.data() + count - bytes_);
  } else if (begin_ == end_) {
    // end_ goes first: a handler between the two stores then finds nothing held, where the other
    // order would offer sent bytes again.
    end_ = 0;
    begin_ = 0;
  }
}

ssize_t OutputBuffer::sendOnce() {
  for (;;) {
    std::string_view bytes = handOver();
    ssize_t count = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    written(bytes, count > 0 ? static_cast<std::size_t>(count) : 0);
    if (count >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return count;
    pollfd output{STDOUT_FILENO, POLLOUT, 0};
    if (poll(&output, 1, -1) < 0 && errno == EINTR) return -1;
  }
}

void OutputBuffer::sendAsFarAsItGoes() {
  while (!empty()) {
    ssize_t count = sendOnce();
    // Only an interrupted call is worth repeating.
    if (count == 0 || (count < 0 && errno != EINTR)) return;
  }
}

}  // namespace retinadiag
