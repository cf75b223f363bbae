/*
 * Reads the host's real-time clock as local date and time, and sleeps out a whole duration despite
 * signals.
 */
#include "platform/host/clock.h"

#include <time.h>

#include <cerrno>

#include "platform/host/local_time.h"

namespace platform {

DateTime SystemClock::Now() {
  // CLOCK_REALTIME through clock_gettime, so that faketime moves it too.
  timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  DateTime result = LocalTimeOf(now.tv_sec);
  // Truncated: 987654321 ns gives 98.
  result.hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
  return result;
}

void SystemClock::Sleep(std::chrono::milliseconds duration) {
  if (duration.count() <= 0) return;
  timespec remaining {};
  remaining.tv_sec = static_cast<time_t>(duration.count() / 1000);
  remaining.tv_nsec = static_cast<long>(duration.count() % 1000) * 1'000'000L;
  // A signal leaves the unslept time in `remaining`, so the retry doesn't start over.
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

}  // namespace platform
