/*
 * Checks the life of the timer file hgeardor.tim and the log lines made with it. StartDoorTimer
 * writes the start hour and minute; LogoutDoor reads them, works out the minutes against the
 * clock, notes its finished lines behind the start and returns the one for the host log.
 * EndDoorTimer removes the file and belongs after the logging, because until then a second logout
 * of the same door takes the noted lines instead of new ones. The text, minute and parsing helpers
 * are also tested on their own.
 */
#include <gtest/gtest.h>

#include "doorif/doorlog/door_timer.h"
#include "doorif/run.h"
#include "platform/host/run_ended.h"
#include "support/temp_dir.h"
#include "support/test_run.h"

namespace {

using testing_support::ReadFile;
using testing_support::TestRun;
using testing_support::WriteFile;

TEST(DoorTimer, MinutesBetweenStartAndLogout) {
  // When the logout is earlier in the day than the start, 1440 is added: from 22:50 to 0:10 is 10
  // - 1370 + 1440 = 80, and a clock one minute back gives 1439. A result of 0 is raised to 1.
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
  // The fourth value is the weekday, 0 for Sunday. The month and the hour are padded with a blank,
  // the day and the minute with a zero, and hour 0 is written as 24.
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

  // This is 0:10 on the next day, so the texts say 24:10 and the minutes are 10 - 1430 + 1440 =
  // 20.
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

// Before it logs anything, a logout notes its lines in the timer file after
// the start; run again, it takes them from there, whatever the clock says
// by then. A logout of another door makes lines of its own.
TEST(DoorTimer, ALogoutNotesItsLinesAndALaterRunTakesThemUp) {
  TestRun run;
  run->host.hostDirectory = run.HostDir();
  run->call.callerName = "JOHN DOE";
  run->call.callerMark = "M";
  WriteFile(run.HostFile("hgeardor.log"), "I I 12 21 1991 6 14 5 9 JOHN DOE N\r\n");
  WriteFile(run.HostFile("hgeardor.tim"), "14\r\n5\r\n");
  run.clock.SetTime(14, 17, 40);
  EXPECT_EQ(hgears::LogoutDoor(run.Run(), 2), "12-21 14:17   ; [Hatchgear]:  Door #2, 12 min");
  // The LOGOUT line holds the door, the minutes and the sizes of the host log and the door log
  // before this logout: 0, as there is no GT.LOG, and 36 for the one record with its CRLF. The
  // lines after it are for the console, the host log and the door log, in that order.
  const std::string noted =
      "14\r\n5\r\nLOGOUT 2 12 0 36\r\n"
      "    JOHN DOE: 12-21 14:17 - Door #2, 12 minutes\r\n"
      "12-21 14:17   ; [Hatchgear]:  Door #2, 12 min\r\n"
      "2 12 12 21 1991 6 14 17 40 JOHN DOE M\r\n";
  EXPECT_EQ(ReadFile(run.HostFile("hgeardor.tim")), noted);
  EXPECT_FALSE(run->logout.resumed);

  for (const std::int16_t door : {std::int16_t{2}, std::int16_t{3}}) {
    TestRun again;
    again->host.hostDirectory = again.HostDir();
    // Despite the new caller and the later clock, door 2 must still give JOHN DOE and 14:17. Door
    // 3 counts afresh from the start kept in the file, 14:05 to 16:00 = 115 minutes, and notes
    // sizes of 0 because this run has no logs.
    again->call.callerName = "MARY SMITH";  // the caller file of a later call
    WriteFile(again.HostFile("hgeardor.tim"), noted);
    again.clock.SetTime(16, 0, 0);
    const std::string line = hgears::LogoutDoor(again.Run(), door);
    if (door == 2) {
      EXPECT_TRUE(again->logout.resumed);
      EXPECT_EQ(line, "12-21 14:17   ; [Hatchgear]:  Door #2, 12 min");
      EXPECT_EQ(again->doorMinutesText, "12");
      EXPECT_EQ(again->logout.doorLogRecord, "2 12 12 21 1991 6 14 17 40 JOHN DOE M");
      EXPECT_EQ(again->logout.doorLogSize, 36u);
      EXPECT_NE(again.ConsoleText().find("\n    JOHN DOE: 12-21 14:17 - Door #2, 12 minutes\n"
                                         "    An earlier logout of door #2 stopped: only its missing lines are logged.\n"),
                std::string::npos)
          << again.ConsoleText();
      EXPECT_EQ(ReadFile(again.HostFile("hgeardor.tim")), noted);  // left as it is
    } else {
      EXPECT_FALSE(again->logout.resumed);
      EXPECT_EQ(line, "12-21 16:00   ; [Hatchgear]:  Door #3, 115 min");
      EXPECT_TRUE(ReadFile(again.HostFile("hgeardor.tim")).starts_with("14\r\n5\r\nLOGOUT 3 115 0 0\r\n"));
    }
  }
}

// The timer file's noted lines are taken only whole and in their form; the
// start reads the same from a timer file with them.
TEST(DoorTimer, NotedLinesAreTakenOnlyWhole) {
  // These values lie at the edges of the form: a negative door, a byte above 127 and the largest
  // unsigned 64-bit size.
  hgears::LogoutLines lines;
  lines.doorNumber = -7;
  lines.doorMinutesText = "65516";
  lines.consoleLine = "    A B: 12-21 14:17 - Door #-7, 65516 minutes";
  lines.hostLogLine = "12-21 14:17   ; [Hatchgear]:  Door #-7, 65516 min";
  lines.doorLogRecord = "-7 65516 12 21 1991 6 14 17 40 A B \xE9";
  lines.hostLogSize = 18446744073709551615u;
  lines.doorLogSize = 4;
  const std::string text = hgears::DoorTimerText({23, 50}, &lines);
  testing_support::TempDir dir;
  const platform::FileSystem files({}, dir.Path().string());
  auto read = [&](const std::string& bytes) {
    WriteFile(dir / "hgeardor.tim", bytes);
    platform::File file = files.Open(dir / "hgeardor.tim", platform::OpenMode::kRead);
    const hgears::DoorStart start = hgears::ReadDoorTimer(file);
    EXPECT_EQ(start.hour, 23);
    EXPECT_EQ(start.minute, 50);
    return hgears::ReadRecordedLogout(file);
  };
  const auto back = read(text);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->doorNumber, -7);
  EXPECT_EQ(back->doorMinutesText, "65516");
  EXPECT_EQ(back->consoleLine, lines.consoleLine);
  EXPECT_EQ(back->hostLogLine, lines.hostLogLine);
  EXPECT_EQ(back->doorLogRecord, lines.doorLogRecord);
  EXPECT_EQ(back->hostLogSize, lines.hostLogSize);
  EXPECT_EQ(back->doorLogSize, 4u);

  const std::string head = "23\r\n50\r\n";
  const std::string tail = "\r\nconsole\r\nhost\r\nrecord\r\n";
  // LOGOUT in capitals must be followed by exactly four numbers, each after a single blank. 40000
  // is too large for a signed 16-bit door number, and 18446744073709551616 is one more than the
  // size accepted above.
  for (const std::string& bad : {head, head + "LOGOUT 1 2 3 4\r\nconsole\r\nhost\r\n",  // cut short
                                head + "LOGOUT 1 2 3 4\r\nconsole\r\nhost\r\n\r\n",  // no record
                                head + "LOGOUT 1 2 3" + tail, head + "LOGOUT 1 2 3 4 5" + tail,
                                head + "LOGOUT  1 2 3 4" + tail, head + "logout 1 2 3 4" + tail,
                                head + "LOGOUT 40000 2 3 4" + tail, head + "LOGOUT x 2 3 4" + tail,
                                head + "LOGOUT 01 2 3 4" + tail, head + "LOGOUT 1 2 -3 4" + tail,
                                head + "LOGOUT 1 2 3 18446744073709551616" + tail}) {
    EXPECT_FALSE(read(bad).has_value()) << bad;
  }
  // The same head and tail pass with well-formed numbers, so the refusals of the number line come
  // from that line alone.
  EXPECT_TRUE(read(head + "LOGOUT 1 2 3 4" + tail).has_value());
}

TEST(DoorTimer, DamagedTimerFileCountsFromMidnight) {
  // The clock stands at 14:30, minute 870, and a part that cannot be read counts as 0. "14" alone
  // leaves 30; "14 " with its blank is no hour, so 870 - 5 = 865; "0014" gives hour 1, so 870 - 65
  // = 805. Byte 1A ends the text, and its literal is split because 14 would otherwise be read as
  // more hex digits.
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

// A damaged timer file still yields a start, but a missing one stops the run with code 1.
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

TEST(DoorTimer, HostLogGetsEightyCharactersInTheLogDirectoryCreatedWhenMissing) {
  TestRun run;
  run->host.hostDirectory = run.HostDir();
  WriteFile(run.HostFile("GT.LOG"), "old\r\n");
  // Of the 100 characters 80 are kept, and the CRLF comes on top of them. With no log directory
  // set here, GT.LOG is looked for in the host directory, and its old line stays in front.
  hgears::AppendHostLog(run.Run(), std::string(100, 'x'));
  EXPECT_EQ(ReadFile(run.HostFile("GT.LOG")), "old\r\n" + std::string(80, 'x') + "\r\n");

  run->host.hostLogDirectory = run.dir.WithSlash();  // no GT.LOG there yet: it is created
  hgears::AppendHostLog(run.Run(), "line");
  EXPECT_EQ(ReadFile(run.dir / "GT.LOG"), "line\r\n");
}

}  // namespace
