#include "services/terminal/output_buffer.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace retinadiag {

static_assert(OutputBuffer::kCapacity <= static_cast<std::size_t>(SIG_ATOMIC_MAX));

std::size_t OutputBuffer::take(std::string_view bytes) {
  auto end = static_cast<std::size_t>(end_);
  std::size_t count = std::min(bytes.size(), kCapacity - end);
  std::memcpy(bytes_ + end, bytes.data(), count);
  end_ = static_cast<sig_atomic_t>(end + count);
  return count;
}

std::string_view OutputBuffer::held() const {
  if (empty()) return {};
  return {bytes_ + begin_, static_cast<std::size_t>(end_ - begin_)};
}

void OutputBuffer::sent(std::size_t count) {
  auto begin = static_cast<sig_atomic_t>(static_cast<std::size_t>(begin_) + count);
  begin_ = begin;
  if (begin == end_) {
    end_ = 0;
    begin_ = 0;
  }
}

void OutputBuffer::sendAsFarAsItGoes() {
  while (!empty()) {
    std::string_view bytes = held();
    ssize_t count = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (count > 0) {
      sent(static_cast<std::size_t>(count));
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd output{STDOUT_FILENO, POLLOUT, 0};
      poll(&output, 1, -1);
    } else {
      return;
    }
  }
}

}  // namespace retinadiag
