/*
 * Checks the eleven lines of DOOR32.SYS both as the text BuildDoor32Sys makes from plain structs
 * and as the file WriteDoorFiles leaves in the door directory. The builder is handed the socket,
 * or nullopt for none; the writer finds it through the HGEARS_COM variable of the caller's port.
 * The first line is 0 for a local caller, 1 for a serial line and 2 for a socket, and it decides
 * what the handle on the second line is: 0, the port number or the descriptor.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include "doorif/dropfiles/door32_sys.h"
#include "doorif/dropfiles/door_types.h"
#include "doorif/run.h"
#include "support/test_run.h"

namespace {

struct Fixture {
  hgears::CallState call;
  hgears::HostConfig host;
  hgears::SysopSettings settings;

  // portBaud differs from callerBaud, so the 2400 expected on the third line shows which of the
  // two is written.
  Fixture() {
    call.callerName = "JOHN DOE";
    call.callerBaud = 2400;
    call.portBaud = 19200;
    call.ansi = true;
    call.minutesLeft = 45;
    call.recordNumber = 3;
    host.portText = "2";
    host.portNumber = 2;
    host.nodeText = "4";
  }
};

TEST(Door32Sys, CommTypeAndHandleFollowTheCallerAndTheLine) {
  struct Case {
    const char* what;
    std::uint16_t callerBaud;
    std::optional<int> socket;
    const char* expected;
  } cases[] = {
      {"serial line", 2400, std::nullopt,
       "1\r\n2\r\n2400\r\nGT Power 16.00\r\n3\r\nJOHN DOE\r\nJOHN DOE\r\n50\r\n45\r\n1\r\n4\r\n"},
      {"socket", 38400, 7,
       "2\r\n7\r\n38400\r\nGT Power 16.00\r\n3\r\nJOHN DOE\r\nJOHN DOE\r\n50\r\n45\r\n1\r\n4\r\n"},
      // A local caller has no line, whatever stands behind the port.
      {"local", 0, 7, "0\r\n0\r\n0\r\nGT Power 16.00\r\n3\r\nJOHN DOE\r\nJOHN DOE\r\n50\r\n45\r\n1\r\n4\r\n"},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.call.callerBaud = c.callerBaud;
    EXPECT_EQ(hgears::BuildDoor32Sys(f.call, f.host, f.settings, c.socket), c.expected) << c.what;
  }
}

// 70000 does not fit 16 bits and -5 is below zero, so a narrower or unsigned conversion would show
// in the text.
TEST(Door32Sys, VersionSecurityMinutesAndEmulationComeFromTheSettingsAndTheCall) {
  Fixture f;
  f.settings.hostVersion = 15.5;
  f.settings.standardSecurityLevel = -5;
  f.call.ansi = false;
  f.call.minutesLeft = 1000;
  f.call.recordNumber = 70000;
  EXPECT_EQ(hgears::BuildDoor32Sys(f.call, f.host, f.settings, std::nullopt),
            "1\r\n2\r\n2400\r\nGT Power 15.50\r\n70000\r\nJOHN DOE\r\nJOHN DOE\r\n-5\r\n1000\r\n0\r\n4\r\n");
}

// The writer asks the environment what stands behind the caller's COM port.
TEST(Door32Sys, WriterTellsASocketFromOtherLines) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  struct Case {
    std::string line;
    std::int16_t port;
    std::string firstLines;
  } cases[] = {
      {"fd:" + std::to_string(pair[0]), 2, "2\r\n" + std::to_string(pair[0]) + "\r\n"},
      {"fd:" + std::to_string(pipeEnds[0]), 2, "1\r\n2\r\n"},  // a pipe is no socket
      {"fd:987", 2, "1\r\n2\r\n"},                             // not open: the port cannot be opened
      {"/nonexistent/ttyS1", 2, "1\r\n2\r\n"},
      {"fd:" + std::to_string(pair[0]), 5, "1\r\n5\r\n"},  // no COM5: no line behind it
  };
  for (const auto& c : cases) {
    testing_support::TestRun run;
    std::filesystem::create_directories(run.dir / "DOORS");
    run->invocation.doorDirectory = "C:\\DOORS\\";
    run->call.callerName = "JOHN DOE";
    // Without a caller speed the call would count as local, and the first line would be 0 whatever
    // the port is.
    run->call.callerBaud = 2400;
    run->host.portNumber = c.port;
    run.environment.Set("HGEARS_COM" + std::to_string(c.port), c.line);
    hgears::WriteDoorFiles(run.Run(), *hgears::FindDoorType("DOOR32"));
    EXPECT_EQ(testing_support::ReadFile(run.dir / "DOORS/DOOR32.SYS").substr(0, c.firstLines.size()),
              c.firstLines)
        << c.line;
  }
  // pair[0] serves two of the cases, so the descriptors can be closed only after the loop.
  for (int fd : {pair[0], pair[1], pipeEnds[0], pipeEnds[1]}) close(fd);
}

}  // namespace
