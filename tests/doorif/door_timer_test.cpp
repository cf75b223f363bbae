#include <gtest/gtest.h>

#include "doorif/doorlog/door_timer.h"
#include "doorif/run.h"
#include "platform/run_ended.h"
#include "support/test_run.h"

namespace {

using testing_support::ReadFile;
using testing_support::TestRun;
using testing_support::WriteFile;

TEST(DoorTimer, MinutesBetweenStartAndLogout) {
  struct Case {
    int startHour, startMinute, hour, minute;
    const char* text;
  } cases[] = {
      {14, 0, 14, 0, "1"},     // never logged as 0 minutes
      {23, 50, 0, 10, "20"},   // the hour before midnight
      {9, 5, 10, 45, "100"},
      {22, 50, 0, 10, "80"},   // older than that hour: a day later, not 65516
      {14, 0, 13, 59, "1439"}, // clock set back
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hgears::DoorMinutesText(hgears::DoorMinutes({c.startHour, c.startMinute}, c.hour, c.minute)),
              c.text)
        << c.startHour << ":" << c.startMinute << " -> " << c.hour << ":" << c.minute;
  }
}

TEST(DoorTimer, DateAndTimeTexts) {
  platform::DateTime at{1992, 1, 5, 0, 9, 7, 0, 0};
  EXPECT_EQ(hgears::LogDateText(at), " 1-05");
  EXPECT_EQ(hgears::LogTimeText(at), " 9:07");
  at.hour = 0;
  at.minute = 10;
  EXPECT_EQ(hgears::LogTimeText(at), "24:10");
  at = {1991, 12, 21, 6, 14, 5, 0, 0};
  EXPECT_EQ(hgears::BuildHostLogLine(hgears::LogDateText(at), hgears::LogTimeText(at), 3, "12"),
            "12-21 14:05   ; [Hatchgear]:  Door #3, 12 min");
}

TEST(DoorTimer, StartThenLogoutAcrossMidnight) {
  TestRun run;
  run->host.hostDirectory = run.HostDir();
  run->host.colourHF = 14;
  run->call.callerName = "john doe";
  run.clock.SetTime(23, 50, 30);
  hgears::StartDoorTimer(run.Run());
  EXPECT_EQ(ReadFile(run.HostFile("hgeardor.tim")), "23\r\n50\r\n");

  run.clock.Set({1991, 12, 22, 0, 0, 10, 0, 0});
  const std::string line = hgears::LogoutDoor(run.Run(), 7);
  EXPECT_EQ(line, "12-22 24:10   ; [Hatchgear]:  Door #7, 20 min");
  EXPECT_EQ(run->doorMinutesText, "20");
  EXPECT_TRUE(testing_support::Exists(run.HostFile("hgeardor.tim")));  // until the logout is logged
  hgears::EndDoorTimer(run.Run());
  EXPECT_FALSE(testing_support::Exists(run.HostFile("hgeardor.tim")));
  EXPECT_NE(run.ConsoleText().find("\n    john doe: 12-22 24:10 - Door #7, 20 minutes\n"), std::string::npos);
  EXPECT_EQ(run->Console().TextAttribute() & 0x0F, 14);
}

TEST(DoorTimer, DamagedTimerFileCountsFromMidnight) {
  struct Case {
    const char* bytes;
    const char* minutes;
  } cases[] = {{"", "870"}, {"x\r\ny\r\n", "870"}, {"14", "30"}, {"0014\r\n5\r\n", "805"},
               {"14 \r\n05\r\n", "865"}, {"14\n5", "25"}, {"\x1A" "14\r\n", "870"}};
  for (const auto& c : cases) {
    TestRun run;
    run->host.hostDirectory = run.HostDir();
    WriteFile(run.HostFile("hgeardor.tim"), c.bytes);
    run.clock.SetTime(14, 30);
    hgears::LogoutDoor(run.Run(), 1);
    EXPECT_EQ(run->doorMinutesText, c.minutes) << c.bytes;
  }
}

TEST(DoorTimer, LogoutWithoutTimerFileEndsWithOne) {
  TestRun run;
  run->host.hostDirectory = run.HostDir();
  try {
    hgears::LogoutDoor(run.Run(), -4);
    FAIL() << "the run went on";
  } catch (const platform::RunEnded& end) {
    EXPECT_EQ(end.code, 1);
  }
  // A long host path wraps at column 80; the text is the same.
  std::string text = run.ConsoleText();
  std::erase(text, '\n');
  EXPECT_NE(text.find("    Unable to find " + run.HostDir() + "hgeardor.tim; unable to log out door -4"),
            std::string::npos);
}

TEST(DoorTimer, HostLogGetsEightyCharactersInTheLogDirectory) {
  TestRun run;
  run->host.hostDirectory = run.HostDir();
  WriteFile(run.HostFile("GT.LOG"), "old\r\n");
  hgears::AppendHostLog(run.Run(), std::string(100, 'x'));
  EXPECT_EQ(ReadFile(run.HostFile("GT.LOG")), "old\r\n" + std::string(80, 'x') + "\r\n");

  run->host.hostLogDirectory = run.dir.WithSlash();  // no GT.LOG there: the I/O-error stop
  try {
    hgears::AppendHostLog(run.Run(), "line");
    FAIL() << "no I/O-error stop";
  } catch (const platform::IoFailure& failure) {
    EXPECT_EQ(failure.DosError(), 2);
  }
}

}  // namespace
