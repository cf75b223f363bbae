/*
 * Copies the caller's waits into a pollfd array, polls once and copies the returned bits back into
 * `found`. The single-descriptor form is the same wait over a span of one.
 */
#include "platform/host/descriptor_waits.h"

#include <cerrno>
#include <limits>

namespace platform {

namespace {

// Every caller waits on a handful; a fixed array keeps a wait in a busy
// relay loop free of allocation.
constexpr std::size_t kMostWaits = 8;

// A negative timeout would make poll wait without end, so it becomes 0; one too large for an int
// is cut to its maximum, about 24 days.
int PollTimeout(std::chrono::milliseconds timeout) {
  if (timeout.count() <= 0) return 0;
  return static_cast<int>(std::min<std::chrono::milliseconds::rep>(timeout.count(), std::numeric_limits<int>::max()));
}

}  // namespace

WaitEnd WaitForDescriptors(std::span<DescriptorWait> waits, std::chrono::milliseconds timeout) {
  // Cleared before the first return, so a reused DescriptorWait never shows bits of an earlier
  // wait.
  for (DescriptorWait& wait : waits) wait.found = 0;
  if (waits.size() > kMostWaits) return WaitEnd::kFailed;
  pollfd polled[kMostWaits];
  for (std::size_t i = 0; i < waits.size(); ++i) polled[i] = {waits[i].fd, waits[i].wanted, 0};
  const int ready = ::poll(polled, waits.size(), PollTimeout(timeout));
  if (ready < 0) return errno == EINTR ? WaitEnd::kInterrupted : WaitEnd::kFailed;
  if (ready == 0) return WaitEnd::kTimedOut;
  for (std::size_t i = 0; i < waits.size(); ++i) waits[i].found = polled[i].revents;
  return WaitEnd::kReady;
}

WaitEnd WaitForDescriptor(DescriptorWait& wait, std::chrono::milliseconds timeout) {
  return WaitForDescriptors(std::span<DescriptorWait>(&wait, 1), timeout);
}

}  // namespace platform
