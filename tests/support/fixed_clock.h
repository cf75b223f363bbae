#pragma once
// A clock that tests set; Sleep advances it instead of waiting.

#include "platform/host/clock.h"

namespace testing_support {

class FixedClock : public platform::Clock {
 public:
  explicit FixedClock(platform::DateTime now = {1991, 12, 21, 6, 14, 5, 9, 0}) : now_(now) {}
  platform::DateTime Now() override;
  void Sleep(std::chrono::milliseconds duration) override;

  void Set(platform::DateTime now) { now_ = now; }
  void SetTime(int hour, int minute, int second = 0);
  // Every Now() call advances the time by this many milliseconds (0: frozen).
  void AdvanceOnRead(int milliseconds) { advanceOnRead_ = milliseconds; }
  long long SleptMilliseconds() const { return slept_; }

 private:
  void Advance(long long milliseconds);
  platform::DateTime now_;
  int advanceOnRead_ = 0;
  long long slept_ = 0;
};

}  // namespace testing_support
