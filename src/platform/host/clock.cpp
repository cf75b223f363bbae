#include "platform/host/clock.h"

#include <time.h>

#include <cerrno>

namespace platform {

DateTime SystemClock::Now() {
  // CLOCK_REALTIME through clock_gettime, so that faketime moves it too.
  timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local {};
  time_t seconds = now.tv_sec;
  localtime_r(&seconds, &local);
  DateTime result;
  result.year = local.tm_year + 1900;
  result.month = local.tm_mon + 1;
  result.day = local.tm_mday;
  result.dayOfWeek = local.tm_wday;
  result.hour = local.tm_hour;
  result.minute = local.tm_min;
  result.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second is not a DOS time
  result.hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
  result.utcOffsetSeconds = static_cast<int>(local.tm_gmtoff);
  return result;
}

void SystemClock::Sleep(std::chrono::milliseconds duration) {
  if (duration.count() <= 0) return;
  timespec remaining {};
  remaining.tv_sec = static_cast<time_t>(duration.count() / 1000);
  remaining.tv_nsec = static_cast<long>(duration.count() % 1000) * 1'000'000L;
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

}  // namespace platform
