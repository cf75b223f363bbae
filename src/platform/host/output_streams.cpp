/*
 * Writes whole byte runs to a descriptor, whether it blocks or not, and remembers a lasting
 * failure so that later writes return at once.
 */
#include "platform/host/output_streams.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

FdOutputStream::FdOutputStream(int fd) : fd_(fd), terminal_(isatty(fd) == 1) {}

void FdOutputStream::Write(std::string_view bytes) {
  while (!bytes.empty() && !failed_) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A full non-blocking descriptor is waited on without a time limit, rather than retried in a
      // busy loop.
      pollfd ready{fd_, POLLOUT, 0};
      ::poll(&ready, 1, -1);
    } else {
      failed_ = true;
    }
  }
}

}  // namespace platform
