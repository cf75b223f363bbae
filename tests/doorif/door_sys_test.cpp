/*
 * Checks the two layouts that share the name DOOR.SYS, GAP's 31 lines and DOORWAY's six. The
 * builders are called directly on a Fixture, whose call, host, settings and user supply the
 * values; a test changes some of them and builds again. The last test goes through FindDoorType
 * and WriteDoorFiles instead, where the keyword, GAP or DRWY, picks the layout and the door
 * directory decides where the file lands.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "doorif/dropfiles/door_sys.h"
#include "doorif/dropfiles/door_types.h"
#include "doorif/run.h"
#include "platform/host/run_ended.h"
#include "support/board/host_builder.h"
#include "support/test_run.h"

namespace {

struct Fixture {
  hgears::CallState call;
  hgears::HostConfig host;
  hgears::SysopSettings settings;
  hgears::UserRecord user = board::User("JOHN DOE", "ANYTOWN, USA");

  Fixture() {
    call.callerName = "JOHN DOE";
    call.callerBaud = 2400;
    call.portBaud = 19200;
    call.ansi = true;
    call.minutesLeft = 45;
    call.phoneText = "555-123-4567";
    call.lastOnDate = "12/20/91";
    call.recordNumber = 3;
    host.portText = "2";
    host.nodeText = "1";
  }
};

// The second line is the port speed, 19200, and the fifth the caller's, 2400. The time left is
// given twice, in seconds and in minutes: 45 * 60 = 2700.
TEST(DoorSys, GapLayoutOfARemoteCaller) {
  Fixture f;
  EXPECT_EQ(hgears::BuildDoorSysGap(f.call, f.host, f.settings, f.user),
            "COM2:\r\n19200\r\n8\r\n1\r\n2400\r\nY\r\nN\r\nY\r\nY\r\nJOHN DOE\r\n"
            "ANYTOWN, USA\r\n555-123-4567\r\n555-123-4567\r\nSECRET\r\n50\r\n42\r\n"
            "12/20/91\r\n2700\r\n45\r\nGR\r\n24\r\nN\r\n1\r\n1\r\n12/25/99\r\n3\r\nN\r\n"
            "7\r\n31\r\n0\r\n999999\r\n");
}

// A locked speed takes the fifth line even for a local caller, while the second stays 0. A
// password of NULs still gets its line, an empty one, so the count stays at 31.
TEST(DoorSys, GapLayoutOfALocalCallerWithLockedPortAndFullFields) {
  Fixture f;
  f.call.callerBaud = f.call.portBaud = 0;
  f.call.ansi = false;
  f.call.minutesLeft = 1000;  // 60000 seconds, no 16-bit wrap
  f.settings.lockBaud = 38400;
  f.settings.display = f.settings.pageBell = f.settings.alarm = 0;
  f.settings.printer = 1;
  f.user.expert = 5;
  f.user.city = std::string(31, 'C');  // a full field, no NUL
  f.user.password = std::string(21, '\0');
  const std::string bytes = hgears::BuildDoorSysGap(f.call, f.host, f.settings, f.user);
  EXPECT_EQ(bytes.substr(0, bytes.find("JOHN")), "COM0:\r\n0\r\n8\r\n1\r\n38400\r\nN\r\nY\r\nN\r\nN\r\n");
  EXPECT_NE(bytes.find("\r\n" + std::string(31, 'C') + "\r\n555-123-4567\r\n555-123-4567\r\n\r\n50\r\n"),
            std::string::npos);
  EXPECT_NE(bytes.find("\r\n60000\r\n1000\r\nNG\r\n24\r\nY\r\n"), std::string::npos);
  std::size_t lines = 0;
  // at + 2 steps past the CRLF just found; a search from at would find the same one for ever.
  for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(lines, 31u);
}

TEST(DoorSys, DoorwayLayout) {
  Fixture f;
  EXPECT_EQ(hgears::BuildDoorSysDoorway(f.call, f.host, f.settings),
            "JOHN DOE\r\n2\r\n2400\r\n45\r\nG\r\nA\r\n");
  f.call.callerBaud = f.call.portBaud = 0;
  f.call.ansi = false;
  f.settings.alarm = 0;
  f.settings.lockBaud = 19200;  // only the GAP layout shows it
  EXPECT_EQ(hgears::BuildDoorSysDoorway(f.call, f.host, f.settings),
            "JOHN DOE\r\n0\r\n0\r\n45\r\nM\r\nS\r\n");
}

TEST(DoorSys, WriterReplacesTheFileAndStopsOnAMissingDirectory) {
  testing_support::TestRun run;
  std::filesystem::create_directories(run.dir / "DOORS");
  run->invocation.doorDirectory = "C:\\DOORS\\";
  run->call.callerName = "JOHN DOE";
  // The new text is far shorter than these 500 bytes, so an old file that was not cut would show
  // its tail.
  testing_support::WriteFile(run.dir / "DOORS/DOOR.SYS", std::string(500, 'x'));
  hgears::WriteDoorFiles(run.Run(), *hgears::FindDoorType("DRWY"));
  EXPECT_EQ(testing_support::ReadFile(run.dir / "DOORS/DOOR.SYS"), "JOHN DOE\r\n0\r\n0\r\n0\r\nM\r\nA\r\n");

  run->invocation.doorDirectory = "C:\\NOWHERE\\";
  try {
    hgears::WriteDoorFiles(run.Run(), *hgears::FindDoorType("GAP"));
    FAIL() << "no I/O-error stop";
  } catch (const platform::IoFailure& failure) {
    // DOS error 3 is path not found, as distinct from 2, file not found.
    EXPECT_EQ(failure.DosError(), 3);
  }
}

}  // namespace
