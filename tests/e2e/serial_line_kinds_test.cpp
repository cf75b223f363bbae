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

#include <filesystem>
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

// A TCP connection on the loopback address: the caller's end and the
// board's, which hgears inherits.
struct TcpConnection {
  int caller = -1, line = -1;
};
TcpConnection ConnectOverTcp() {
  TcpConnection connection;
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(listener, 1) == 0 &&
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    connection.caller = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(connection.caller, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      connection.line = accept(listener, nullptr, nullptr);
    }
  }
  close(listener);
  return connection;
}

TEST(SerialLineKinds, TcpSocketGetsTheWholeBanner) {
  door_cycle::Board board;
  line_test::PrepareBoard(board);
  const auto [caller, line] = ConnectOverTcp();
  ASSERT_GE(line, 0);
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
  EXPECT_NE(start.output.find("  COM2: " + std::to_string(ThreeLineBanner().size()) +
                              " banner bytes did not reach the line: the other end has closed it\n"),
            std::string::npos)
      << start.output;
}

// A caller that typed ahead and then shut down its sending side (as `socat
// -t` and many telnet clients do) still reads: it gets the whole banner,
// nothing is reported, and its typeahead stays for the door. A connection
// the caller reset is gone: the banner is reported as not sent.
TEST(SerialLineKinds, OnlyAResetEndsTheBannerNotAHalfClose) {
  door_cycle::Board board;
  line_test::PrepareBoard(board);
  const std::string notSent = "  COM2: " + std::to_string(ThreeLineBanner().size()) +
                              " banner bytes did not reach the line: the other end has closed it\n";
  for (const bool tcp : {true, false}) {
    SCOPED_TRACE(tcp ? "TCP" : "AF_UNIX");
    int caller = -1, line = -1;
    if (tcp) {
      const TcpConnection connection = ConnectOverTcp();
      caller = connection.caller;
      line = connection.line;
    } else {
      int pair[2];
      ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
      line = pair[0];
      caller = pair[1];
    }
    ASSERT_GE(line, 0);
    line_test::Inheritable(line);
    ASSERT_EQ(write(caller, "Y\r", 2), 2);
    ASSERT_EQ(shutdown(caller, SHUT_WR), 0);
    std::filesystem::remove(board.HostFile("hgears.ndx"));
    const auto start = DoorStart(board, "fd:" + std::to_string(line));
    ASSERT_EQ(start.exitCode, 0) << start.output;
    EXPECT_EQ(start.output.find("did not reach"), std::string::npos) << start.output;
    EXPECT_EQ(ReadToEnd(caller, 500), ThreeLineBanner());
    EXPECT_EQ(ReadToEnd(line, 0), "Y\r");  // the door's, and then the end of the caller's sending
    close(line);
    close(caller);
  }

  // The caller resets the connection (a close with a zero linger time).
  const auto [caller, line] = ConnectOverTcp();
  ASSERT_GE(line, 0);
  line_test::Inheritable(line);
  const linger reset{1, 0};
  ASSERT_EQ(setsockopt(caller, SOL_SOCKET, SO_LINGER, &reset, sizeof reset), 0);
  close(caller);
  std::filesystem::remove(board.HostFile("hgears.ndx"));
  const auto start = DoorStart(board, "fd:" + std::to_string(line));
  close(line);
  ASSERT_EQ(start.exitCode, 0) << start.output;
  EXPECT_NE(start.output.find(notSent), std::string::npos) << start.output;
  EXPECT_TRUE(testing_support::Exists(board.doorDir + "DOOR.SYS"));
}

// What the caller typed while the banner went out stays on the line for the
// door: not a byte is read from an inherited socket, pipe or file, and a
// file keeps its offset.
TEST(SerialLineKinds, TheCallersTypeaheadStaysForTheDoor) {
  door_cycle::Board board;
  line_test::PrepareBoard(board);
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  line_test::Inheritable(pair[0]);
  ASSERT_EQ(write(pair[1], "Y\r", 2), 2);  // the caller answers before the door asks
  auto start = DoorStart(board, "fd:" + std::to_string(pair[0]));
  ASSERT_EQ(start.exitCode, 0) << start.output;
  EXPECT_EQ(ReadToEnd(pair[1], 0), ThreeLineBanner());
  EXPECT_EQ(ReadToEnd(pair[0], 0), "Y\r");  // the door reads it
  close(pair[0]);
  close(pair[1]);

  // A pipe from the caller as the line: the bytes stay in it.
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  line_test::Inheritable(ends[0]);
  ASSERT_EQ(write(ends[1], "Y\r", 2), 2);
  std::filesystem::remove(board.HostFile("hgears.ndx"));
  start = DoorStart(board, "fd:" + std::to_string(ends[0]));
  ASSERT_EQ(start.exitCode, 0) << start.output;
  close(ends[1]);
  EXPECT_EQ(ReadToEnd(ends[0], 0), "Y\r");
  close(ends[0]);

  // A file: the banner is written where its offset stood, and the offset
  // moves by the banner alone.
  const std::string path = board.dir / "line.txt";
  testing_support::WriteFile(path, "typed ahead");
  const int file = open(path.c_str(), O_RDWR);
  ASSERT_GE(file, 0);
  ASSERT_EQ(lseek(file, 6, SEEK_SET), 6);
  std::filesystem::remove(board.HostFile("hgears.ndx"));
  start = DoorStart(board, "fd:" + std::to_string(file));
  ASSERT_EQ(start.exitCode, 0) << start.output;
  EXPECT_EQ(lseek(file, 0, SEEK_CUR), static_cast<off_t>(6 + ThreeLineBanner().size()));
  EXPECT_EQ(testing_support::ReadFile(path), "typed " + ThreeLineBanner());
  close(file);
}

// A line that takes no byte (a pipe already full, a caller that stopped
// reading): after the bounded wait the door start goes on, and the console
// says how much of the banner did not reach the line and why.
TEST(SerialLineKinds, ABannerTheLineDidNotTakeIsReported) {
  door_cycle::Board board;
  line_test::PrepareBoard(board);
  for (const bool socket : {false, true}) {
    SCOPED_TRACE(socket ? "a socket whose caller stopped reading" : "a full pipe");
    int ends[2];
    ASSERT_EQ(socket ? socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) : pipe2(ends, O_CLOEXEC), 0);
    const int line = socket ? ends[0] : ends[1];
    const int caller = socket ? ends[1] : ends[0];
    fcntl(line, F_SETFL, O_NONBLOCK);
    const std::string filler(4096, 'x');
    while (write(line, filler.data(), filler.size()) > 0) {
    }
    fcntl(line, F_SETFL, 0);
    line_test::Inheritable(line);
    std::filesystem::remove(board.HostFile("hgears.ndx"));
    const auto start = DoorStart(board, "fd:" + std::to_string(line));
    ASSERT_EQ(start.exitCode, 0) << start.output;
    EXPECT_NE(testing_support::ReadFile(board.doorDir + "DOOR.SYS").find("\r\nJOHN DOE\r\n"), std::string::npos);
    EXPECT_NE(start.output.find("COM2: 2400 baud"), std::string::npos) << start.output;
    EXPECT_NE(start.output.find("  COM2: " + std::to_string(ThreeLineBanner().size()) +
                                " banner bytes did not reach the line: it took none for a second\n"),
              std::string::npos)
        << start.output;
    EXPECT_EQ(fcntl(line, F_GETFL) & O_NONBLOCK, 0);  // left as found
    close(ends[0]);
    close(ends[1]);
    (void)caller;
  }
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
