/*
 * Compares platform::SystemClock with the standard library's clocks: its date and time against
 * std::chrono's calendar in UTC, and its sleep against the steady clock. The first test changes
 * the process-wide TZ and puts it back before comparing.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "platform/host/clock.h"

namespace {

// The wall clock read in UTC (TZ=UTC0) must give the calendar date that the
// standard library computes for the same instant.
TEST(SystemClockTest, GivesTheLocalCalendarDateWithSundayZero) {
  const char* previous = std::getenv("TZ");
  // Copied, since setenv may invalidate the pointer getenv gave. Later previous serves only to
  // tell an unset TZ from a set one.
  std::string saved = previous ? previous : "";
  setenv("TZ", "UTC0", 1);
  tzset();
  platform::SystemClock clock;
  using namespace std::chrono;
  platform::DateTime now;
  sys_days today;
  seconds sinceMidnight{};
  // If the second changes between the two outer readings, say from 59 to 00, the values could
  // belong to different minutes or days, so the round is repeated.
  do {  // read both within one second
    auto before = floor<seconds>(system_clock::now());
    now = clock.Now();
    today = floor<days>(before);
    sinceMidnight = before - today;
    if (floor<seconds>(system_clock::now()) == before) break;
  } while (true);
  if (previous) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
  tzset();
  year_month_day date(today);
  EXPECT_EQ(now.year, static_cast<int>(date.year()));
  EXPECT_EQ(now.month, static_cast<int>(static_cast<unsigned>(date.month())));
  EXPECT_EQ(now.day, static_cast<int>(static_cast<unsigned>(date.day())));
  // c_encoding counts from Sunday as 0 to Saturday as 6.
  EXPECT_EQ(now.dayOfWeek, static_cast<int>(weekday(today).c_encoding()));
  hh_mm_ss time(sinceMidnight);
  EXPECT_EQ(now.hour, time.hours().count());
  EXPECT_EQ(now.minute, time.minutes().count());
  EXPECT_EQ(now.second, time.seconds().count());
  EXPECT_GE(now.hundredths, 0);
  EXPECT_LT(now.hundredths, 100);
}

TEST(SystemClockTest, SleepWaitsAtLeastTheDuration) {
  platform::SystemClock clock;
  auto start = std::chrono::steady_clock::now();
  clock.Sleep(std::chrono::milliseconds(20));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
}

}  // namespace
