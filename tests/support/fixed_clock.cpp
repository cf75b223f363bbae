/*
 * Keeps a test's time of day in memory and moves it by arithmetic; Now and Sleep both step it
 * through Advance, so no call really waits.
 */
#include "support/fixed_clock.h"

namespace testing_support {

platform::DateTime FixedClock::Now() {
  // Copied before the step, so the caller gets the time as it stood before this read.
  platform::DateTime reading = now_;
  if (advanceOnRead_ > 0) Advance(advanceOnRead_);
  return reading;
}

void FixedClock::Sleep(std::chrono::milliseconds duration) {
  slept_ += duration.count();
  Advance(duration.count());
}

void FixedClock::SetTime(int hour, int minute, int second) {
  now_.hour = hour;
  now_.minute = minute;
  now_.second = second;
  now_.hundredths = 0;
}

void FixedClock::Advance(long long milliseconds) {
  // Only the time of day moves; tests that cross midnight set the date themselves.
  long long total = ((now_.hour * 60LL + now_.minute) * 60 + now_.second) * 1000 +
                    now_.hundredths * 10 + milliseconds;
  // Wraps at midnight: 23:59:59.50 plus 1000 ms is 86,400,500, which leaves 500, or 00:00:00.50.
  total %= 24LL * 3600 * 1000;
  now_.hundredths = static_cast<int>(total % 1000 / 10);
  total /= 1000;
  now_.second = static_cast<int>(total % 60);
  total /= 60;
  now_.minute = static_cast<int>(total % 60);
  now_.hour = static_cast<int>(total / 60);
}

}  // namespace testing_support
