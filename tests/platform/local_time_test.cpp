#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/host/local_time.h"

namespace {

// Runs the check under a zone of its own and puts the process's zone back.
class InZone {
 public:
  explicit InZone(const char* zone) {
    const char* previous = std::getenv("TZ");
    had_ = previous != nullptr;
    if (had_) saved_ = previous;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~InZone() {
    if (had_) setenv("TZ", saved_.c_str(), 1); else unsetenv("TZ");
    tzset();
  }

 private:
  bool had_ = false;
  std::string saved_;
};

// 1991-12-21 14:05:09 UTC, a Saturday.
constexpr std::time_t kInstant = 693324309;

TEST(LocalTime, FieldsAndTextFollowTheZone) {
  {
    InZone utc("UTC0");
    const platform::DateTime local = platform::LocalTimeOf(kInstant);
    EXPECT_EQ(local.year, 1991);
    EXPECT_EQ(local.month, 12);
    EXPECT_EQ(local.day, 21);
    EXPECT_EQ(local.dayOfWeek, 6);
    EXPECT_EQ(local.hour, 14);
    EXPECT_EQ(local.minute, 5);
    EXPECT_EQ(local.second, 9);
    EXPECT_EQ(local.utcOffsetSeconds, 0);
    EXPECT_EQ(platform::FormatLocalTime(kInstant, "%Y-%m-%d %H:%M:%S"), "1991-12-21 14:05:09");
  }
  {
    // Five hours west of Greenwich: the local day is still the 21st, at 09:05,
    // and the ISO form carries the offset.
    InZone west("EST5");
    const platform::DateTime local = platform::LocalTimeOf(kInstant);
    EXPECT_EQ(local.hour, 9);
    EXPECT_EQ(local.utcOffsetSeconds, -5 * 3600);
    EXPECT_EQ(platform::FormatLocalTime(kInstant, "%Y-%m-%dT%H:%M:%S%z"), "1991-12-21T09:05:09-0500");
  }
}

TEST(LocalTime, ATextPastTheLimitIsEmptyNotCut) {
  InZone utc("UTC0");
  EXPECT_EQ(platform::FormatLocalTime(kInstant, std::string(70, 'x').c_str()), "");
  EXPECT_EQ(platform::FormatLocalTime(kInstant, ""), "");
}

}  // namespace
