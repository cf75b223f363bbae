#include <gtest/gtest.h>

#include "doorif/doorlog/door_log_writer.h"
#include "doorif/run.h"
#include "support/test_run.h"

namespace {

using testing_support::ReadFile;
using testing_support::TestRun;

void SetUpCaller(TestRun& run) {
  run->host.hostDirectory = run.HostDir();
  run->call.callerName = "JOHN DOE";
  run->call.callerMark = "M";
  run->user.logMark = 'N';
  run->invocation.doorNumber = 3;
  run->doorMinutesText = "12";
}

TEST(DoorLog, StartAndLogoutRecordsAppendedToANewLog) {
  TestRun run;  // the clock reads 21 Dec 1991, a Saturday, 14:05:09
  SetUpCaller(run);
  hgears::AppendDoorLog(run.Run(), 'I');
  EXPECT_EQ(ReadFile(run.HostFile("hgeardor.log")), "I I 12 21 1991 6 14 5 9 JOHN DOE N\r\n");
  run.clock.SetTime(14, 17, 40);
  hgears::AppendDoorLog(run.Run(), 'o');
  hgears::AppendDoorLog(run.Run(), 'X');  // not a kind: nothing
  EXPECT_EQ(ReadFile(run.HostFile("hgeardor.log")),
            "I I 12 21 1991 6 14 5 9 JOHN DOE N\r\n3 12 12 21 1991 6 14 17 40 JOHN DOE M\r\n");
}

// A mark byte of 0 stays the NUL the user record holds (it cannot end a
// line); an empty caller mark leaves the blank before the line end.
TEST(DoorLog, EmptyMarksAreWrittenAsTheyAre) {
  TestRun run;
  SetUpCaller(run);
  run->user.logMark = 0;
  run->call.callerMark.clear();
  run->invocation.doorNumber = 0;
  run->doorMinutesText = "1";
  hgears::AppendDoorLog(run.Run(), 'i');
  hgears::AppendDoorLog(run.Run(), 'O');
  EXPECT_EQ(ReadFile(run.HostFile("hgeardor.log")),
            std::string("I I 12 21 1991 6 14 5 9 JOHN DOE \0\r\n", 36) + "0 1 12 21 1991 6 14 5 9 JOHN DOE \r\n");
}

// Names and marks come from the host's files: a control byte in them is a
// blank, so every record stays one line and no name can add a record.
TEST(DoorLog, ControlBytesInNamesAndMarksCannotAddALine) {
  TestRun run;
  SetUpCaller(run);
  run->call.callerName = "JOHN\r\n3 600 12 21 1991 6 14 5 9 X\x1b[2J\x7F";
  run->user.logMark = '\n';
  run->call.callerMark = "\r";
  hgears::AppendDoorLog(run.Run(), 'I');
  hgears::AppendDoorLog(run.Run(), 'O');
  EXPECT_EQ(ReadFile(run.HostFile("hgeardor.log")),
            "I I 12 21 1991 6 14 5 9 JOHN  3 600 12 21 1991 6 14 5 9 X [2J   \r\n"
            "3 12 12 21 1991 6 14 5 9 JOHN  3 600 12 21 1991 6 14 5 9 X [2J   \r\n");
}

TEST(DoorLog, NothingAtAllWithoutKeepLog) {
  TestRun run;
  SetUpCaller(run);
  run->settings.keepLog = 0;
  hgears::AppendDoorLog(run.Run(), 'I');
  hgears::AppendDoorLog(run.Run(), 'O');
  EXPECT_FALSE(testing_support::Exists(run.HostFile("hgeardor.log")));
}

}  // namespace
