#pragma once
// Waiting for descriptors to be ready (poll): to be read, to take bytes, or
// only to report a hang-up, one or several at once, up to a timeout. A
// signal that arrives during the wait ends it early (kInterrupted), so that
// a stop noted by a handler is seen at once.

#include <poll.h>

#include <chrono>
#include <span>

namespace platform {

// What a wait asks of a descriptor, and what it found there, as bits.
inline constexpr short kReadable = POLLIN;
inline constexpr short kWritable = POLLOUT;
inline constexpr short kHungUp = POLLHUP;     // found only, never asked for
inline constexpr short kFailed = POLLERR;     // found only
inline constexpr short kNotOpen = POLLNVAL;   // found only

struct DescriptorWait {
  int fd = -1;       // negative: left out of the wait (nothing is found for it)
  short wanted = 0;  // kReadable, kWritable, both, or 0 for a hang-up or an error alone
  short found = 0;   // set by the wait; 0 when it timed out, was interrupted or failed
};

enum class WaitEnd {
  kReady,        // something was found for at least one descriptor
  kTimedOut,
  kInterrupted,  // a signal arrived (EINTR)
  kFailed,       // the wait itself failed (more descriptors than it takes, no memory)
};

// Waits until a descriptor has what was asked of it, or for `timeout` at
// most (0: only looks).
WaitEnd WaitForDescriptors(std::span<DescriptorWait> waits, std::chrono::milliseconds timeout);
WaitEnd WaitForDescriptor(DescriptorWait& wait, std::chrono::milliseconds timeout);

}  // namespace platform
