/*
 * Checks the 28-line text that BuildSfdoorsDat returns, without writing a file. Each test starts
 * from one of the shared callers, changes the fields it is about and passes in a fixed clock,
 * whose time appears as seconds since midnight at indexes 7 and 14. The first two tests compare
 * the whole text; the later ones split it with LinesOf and look at single lines, counted from 0.
 */
#include <gtest/gtest.h>

#include "doorif/dropfiles/sfdoors_dat.h"
#include "dropfiles_records.h"
#include "support/fixed_clock.h"

namespace {

using dropfiles_test::Crlf;
using dropfiles_test::LinesOf;
using hgears::BuildSfdoorsDat;

testing_support::FixedClock ClockAt(int hour, int minute, int second) {
  testing_support::FixedClock clock;
  clock.SetTime(hour, minute, second);
  return clock;
}

TEST(SfdoorsDat, RemoteAnsiCaller) {
  auto r = dropfiles_test::RemoteAnsiCaller();
  // 13:05:09 is 13 * 3600 + 5 * 60 + 9 = 47109, the value expected in both time lines.
  auto clock = ClockAt(13, 5, 9);
  EXPECT_EQ(BuildSfdoorsDat(r.call, r.host, r.settings, r.user, clock),
            Crlf({"1", "JOHN DOE", "SECRET", "John", "2400", "2", "45", "47109", "C:\\GT\\",
                  "TRUE", "50", "7", "31", "45", "47109", "0", "FALSE", "FALSE", "FALSE", "2400",
                  "FALSE", "0", "0", "1", "999", "0", "9999", "0"}));
}

TEST(SfdoorsDat, LocalCaller) {
  auto r = dropfiles_test::LocalCaller();
  auto clock = ClockAt(0, 0, 0);
  EXPECT_EQ(BuildSfdoorsDat(r.call, r.host, r.settings, r.user, clock),
            Crlf({"1", "SYSOP", "SECRET", "SYSOP", "0", "2", "60", "0", "C:\\GT\\", "FALSE", "50",
                  "7", "31", "60", "0", "0", "FALSE", "FALSE", "FALSE", "0", "FALSE", "0", "0",
                  "1", "999", "0", "9999", "0"}));
}

TEST(SfdoorsDat, ClockIsReadForEachTimeLine) {
  auto r = dropfiles_test::RemoteAnsiCaller();
  // The first reading gives 86399, the last second of the day; the next falls on midnight and
  // gives 0. A single stored reading would put 86399 in both lines.
  auto clock = ClockAt(23, 59, 59);
  clock.AdvanceOnRead(1000);  // the second turns between the two readings
  auto lines = LinesOf(BuildSfdoorsDat(r.call, r.host, r.settings, r.user, clock));
  ASSERT_EQ(lines.size(), 28u);
  EXPECT_EQ(lines[7], "86399");
  EXPECT_EQ(lines[14], "0");
}

TEST(SfdoorsDat, LockedPortAndFastCaller) {
  auto r = dropfiles_test::RemoteAnsiCaller();
  // The speed lines must show the caller's 38400, not the locked 19200. Indexes 18 and 20 are both
  // FALSE for the unchanged caller.
  r.settings.lockBaud = 19200;
  r.call.callerBaud = 38400;
  auto clock = ClockAt(12, 0, 0);
  auto lines = LinesOf(BuildSfdoorsDat(r.call, r.host, r.settings, r.user, clock));
  ASSERT_EQ(lines.size(), 28u);
  EXPECT_EQ(lines[4], "38400");
  EXPECT_EQ(lines[18], "TRUE");
  EXPECT_EQ(lines[19], "38400");
  EXPECT_EQ(lines[20], "TRUE");
}

TEST(SfdoorsDat, EmptyPasswordKeepsTwentyEightLines) {
  auto r = dropfiles_test::RemoteAnsiCaller();
  // A password of NUL bytes must leave an empty line: no NUL reaches the text, and the lines after
  // it keep their places.
  r.user.password = std::string(21, '\0');
  auto clock = ClockAt(12, 0, 0);
  auto bytes = BuildSfdoorsDat(r.call, r.host, r.settings, r.user, clock);
  EXPECT_EQ(bytes.find('\0'), std::string::npos);
  auto lines = LinesOf(bytes);
  ASSERT_EQ(lines.size(), 28u);
  EXPECT_EQ(lines[2], "");
}

}  // namespace
