// DOOR32.SYS through the built hgears, for the three ways a door reaches its
// caller: no line (a local caller), a serial line (a pty behind COM2) and a
// socket the front end hands down (one end of a socketpair inherited as fd:N).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "door_cycle_support.h"
#include "line_support.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ReadFile;

constexpr const char* kWhen = "1991-12-21 14:05:09";

// Everything after the first two lines, the same for every kind of line:
// JOHN DOE is record 2, with 55 minutes left, ANSI, on node 1.
std::string Door32(const std::string& commType, const std::string& handle, const std::string& baud) {
  return commType + "\r\n" + handle + "\r\n" + baud +
         "\r\nGT Power 16.00\r\n2\r\nJOHN DOE\r\nJOHN DOE\r\n50\r\n55\r\n1\r\n1\r\n";
}

using line_test::FarEnd;

class Door32EndToEnd : public ::testing::Test {
 protected:
  Door32EndToEnd() { board.WriteUsers({board::User("MARY SMITH"), board::User("JOHN DOE")}); }
  std::string Door32Sys() const { return ReadFile(board.doorDir + "DOOR32.SYS"); }
  door_cycle::Board board;
};

TEST_F(Door32EndToEnd, LocalCallerInAnyLetterCase) {
  board::CallerLine caller;
  caller.baud = "LOCAL";
  board.WriteCaller(caller);
  for (const char* keyword : {"door32", "Door32", "DOOR32"}) {
    const auto result = board.Hgears({keyword, "C:\\DOORS\\GAME"}, kWhen);
    ASSERT_EQ(result.exitCode, 0) << keyword << "\n" << result.output;
    EXPECT_NE(result.output.find("[DOOR32 (32-bit doors)]"), std::string::npos) << result.output;
    EXPECT_EQ(Door32Sys(), Door32("0", "0", "0")) << keyword;
  }
}

TEST_F(Door32EndToEnd, SerialLineGivesTheComPortNumber) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(slave, F_SETFD, FD_CLOEXEC);
  FarEnd caller(master);
  board.com2 = ttyname(slave);
  const auto result = board.Hgears({"DOOR32", "C:\\DOORS\\GAME"}, kWhen);
  close(slave);
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(Door32Sys(), Door32("1", "2", "2400"));
  EXPECT_EQ(caller.Received().substr(0, 4), "\r\n\r\n");  // the banner went down the line
  close(master);
}

TEST_F(Door32EndToEnd, SocketGivesItsDescriptorAsTheHandle) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  fcntl(pair[1], F_SETFD, FD_CLOEXEC);  // only the door's end goes to hgears
  FarEnd caller(pair[1]);
  board.com2 = "fd:" + std::to_string(pair[0]);
  const auto result = board.Hgears({"DOOR32", "C:\\DOORS\\GAME"}, kWhen);
  close(pair[0]);  // the far end now reads to the end of what hgears sent
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(Door32Sys(), Door32("2", std::to_string(pair[0]), "2400"));
  EXPECT_EQ(caller.Received().substr(0, 4), "\r\n\r\n");
  close(pair[1]);
}

TEST_F(Door32EndToEnd, PortWhoseLineCannotBeOpenedStillGetsItsFile) {
  board.com2 = "fd:987";  // no such descriptor
  const auto result = board.Hgears({"DOOR32", "C:\\DOORS\\GAME"}, kWhen);
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(result.output.find("  Unable to open COM2: at 2400 baud!"), std::string::npos) << result.output;
  EXPECT_EQ(Door32Sys(), Door32("1", "2", "2400"));
}

}  // namespace
