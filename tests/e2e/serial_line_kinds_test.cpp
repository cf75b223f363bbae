// The banner through the built hgears on every kind of line a front end hands
// on as a descriptor (TCP socket, AF_UNIX socketpair, pipe): the caller gets
// every byte, also when reading only after hgears has ended, and the
// descriptor is left as found for the door. Lines that cannot be opened say
// which line and why, and the door start goes on.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "line_support.h"

namespace {

using line_test::DoorStart;
using line_test::ReadToEnd;
using line_test::ThreeLineBanner;

// The descriptor the door inherits next still talks to the caller: its
// flags are as before and it was not shut down.
void ExpectLeftAsFound(int handedOn, int flagsBefore, int farEnd) {
  EXPECT_EQ(fcntl(handedOn, F_GETFL), flagsBefore);
  ASSERT_EQ(write(handedOn, "door", 4), 4);
  char got[4] = {};
  ASSERT_EQ(read(farEnd, got, 4), 4);
  EXPECT_EQ(std::string(got, 4), "door");
}

TEST(SerialLineKinds, TcpSocketGetsTheWholeBanner) {
  door_cycle::Board board;
  line_test::PrepareBoard(board);
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const int caller = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(connect(caller, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const int line = accept(listener, nullptr, nullptr);
  ASSERT_GE(line, 0);
  close(listener);
  const int flags = fcntl(line, F_GETFL);

  const auto start = DoorStart(board, "fd:" + std::to_string(line));
  ASSERT_EQ(start.exitCode, 0) << start.output;
  EXPECT_NE(start.output.find("COM2: 2400 baud"), std::string::npos) << start.output;
  // Everything is there once hgears has ended; no end of file while the
  // test holds the line open for the door.
  EXPECT_EQ(ReadToEnd(caller, 500), ThreeLineBanner());
  ExpectLeftAsFound(line, flags, caller);
  close(line);
  close(caller);
}

TEST(SerialLineKinds, SocketpairReadOnlyAfterTheDoorStartGetsTheWholeBanner) {
  door_cycle::Board board;
  line_test::PrepareBoard(board);
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  line_test::Inheritable(pair[0]);
  const int flags = fcntl(pair[0], F_GETFL);

  // Nobody reads the far end while hgears runs; the kernel holds the bytes.
  const auto start = DoorStart(board, "fd:" + std::to_string(pair[0]));
  ASSERT_EQ(start.exitCode, 0) << start.output;
  EXPECT_EQ(ReadToEnd(pair[1], 0), ThreeLineBanner());
  ExpectLeftAsFound(pair[0], flags, pair[1]);
  close(pair[0]);
  close(pair[1]);
}

TEST(SerialLineKinds, PipeGetsTheWholeBanner) {
  door_cycle::Board board;
  line_test::PrepareBoard(board);
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  line_test::Inheritable(ends[1]);
  const int flags = fcntl(ends[1], F_GETFL);

  const auto start = DoorStart(board, "fd:" + std::to_string(ends[1]));
  ASSERT_EQ(start.exitCode, 0) << start.output;
  EXPECT_EQ(fcntl(ends[1], F_GETFL), flags);
  close(ends[1]);
  EXPECT_EQ(ReadToEnd(ends[0]), ThreeLineBanner());
  close(ends[0]);
}

TEST(SerialLineKinds, PipeWhoseReaderIsGoneDoesNotEndTheRun) {
  door_cycle::Board board;
  line_test::PrepareBoard(board);
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  line_test::Inheritable(ends[1]);
  close(ends[0]);
  const auto start = DoorStart(board, "fd:" + std::to_string(ends[1]));
  close(ends[1]);
  ASSERT_EQ(start.exitCode, 0) << start.output;
  EXPECT_TRUE(testing_support::Exists(board.doorDir + "DOOR.SYS"));
}

// Every line that cannot be opened: the failure line, then the line and the
// system's reason; the door start goes on and finds its caller.
TEST(SerialLineKinds, LineThatCannotBeOpenedIsNamedWithTheReason) {
  door_cycle::Board board;
  line_test::PrepareBoard(board);
  const std::string userBase = testing_support::ReadFile(board.HostFile("USER.CTL"));
  const int directory = open(board.hostDir.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(directory, 0);
  // Not open when hgears starts: the number its own files take later.
  const std::string notOpen = "fd:" + std::to_string(line_test::FreeDescriptor());
  struct Case {
    std::string com2;
    std::string reason;
  };
  const Case cases[] = {
      {notOpen, "Bad file descriptor"},
      {"fd:3x", "Bad file descriptor"},
      {"fd:", "Bad file descriptor"},
      {"fd:" + std::to_string(directory), "Is a directory"},
      {board.dir / "no-modem", "No such file or directory"},
      {board.hostDir, "Is a directory"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(board.doorDir + "DOOR.SYS");
    std::filesystem::remove(board.HostFile("hgears.ndx"));
    const auto start = DoorStart(board, c.com2, "");
    ASSERT_EQ(start.exitCode, 0) << c.com2 << "\n" << start.output;
    const std::string expected = "  Unable to open COM2: at 2400 baud!\n  COM2 line " + c.com2 +
                                 " cannot be opened: " + c.reason + "\n";
    EXPECT_NE(start.output.find(expected), std::string::npos) << c.com2 << "\n" << start.output;
    EXPECT_NE(testing_support::ReadFile(board.doorDir + "DOOR.SYS").find("\r\nJOHN DOE\r\n"), std::string::npos)
        << c.com2;
    EXPECT_EQ(testing_support::ReadFile(board.HostFile("USER.CTL")), userBase) << c.com2;
  }
  close(directory);
}

}  // namespace
