#pragma once
// The clock as DOS gives it: date with day of week, time with hundredths.
// Behind an interface so that tests fix it; SystemClock reads the host's local
// time (so faketime moves it for whole-program tests).

#include <chrono>

namespace platform {

struct DateTime {
  int year = 1980;   // four digits
  int month = 1;     // 1 to 12
  int day = 1;       // 1 to 31
  int dayOfWeek = 2; // 0 Sunday to 6 Saturday
  int hour = 0;      // 0 to 23
  int minute = 0;
  int second = 0;
  int hundredths = 0;
  // Local time minus UTC, in seconds, as the host's zone had it at that
  // moment: what turns the DOS time into an instant (a door's deadline in UTC).
  int utcOffsetSeconds = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() = 0;
  // Sleeps for about `duration`; a test clock advances its time instead.
  virtual void Sleep(std::chrono::milliseconds duration) = 0;
};

class SystemClock : public Clock {
 public:
  DateTime Now() override;
  void Sleep(std::chrono::milliseconds duration) override;
};

}  // namespace platform
