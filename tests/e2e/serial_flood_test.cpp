// A line that never stops sending cannot hold a door start up: COM2 behind
// /dev/zero or a pty whose caller side sends without pause, alone and with a
// second node waiting for the shared user base. Each run is ended after a
// minute at most, so a hang fails the test instead of stalling it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "line_support.h"

namespace {

using line_test::DoorStart;

// A pty whose caller side floods the line while it collects what it gets.
class FloodingCaller {
 public:
  FloodingCaller() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slavePath = ptsname(master_);
    // Held open so the line outlives each door start, as a modem's would.
    slave_ = open(slavePath.c_str(), O_RDWR | O_NOCTTY);
    termios raw{};
    tcgetattr(master_, &raw);
    cfmakeraw(&raw);
    tcsetattr(master_, TCSANOW, &raw);
    flooder_ = std::thread([this] { Flood(); });
  }
  ~FloodingCaller() {
    stop_ = true;
    if (flooder_.joinable()) flooder_.join();
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  // What reached the caller: what the flooder read, and what the pty still
  // passes on to this side once the door start has ended (its last bytes
  // may be on their way when the flooder stops).
  std::string Received() {
    stop_ = true;
    if (flooder_.joinable()) flooder_.join();
    pollfd ready{master_, POLLIN, 0};
    while (poll(&ready, 1, 200) == 1) {
      char buffer[4096];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      received_.append(buffer, static_cast<std::size_t>(n));
    }
    return received_;
  }
  bool Ready() const { return slave_ >= 0; }

  std::string slavePath;

 private:
  void Flood() {
    const std::string noise(512, 'A');
    while (!stop_) {
      [[maybe_unused]] const ssize_t written = write(master_, noise.data(), noise.size());
      char buffer[4096];
      for (ssize_t n; (n = read(master_, buffer, sizeof buffer)) > 0;) {
        received_.append(buffer, static_cast<std::size_t>(n));
      }
      pollfd ready{master_, POLLIN | POLLOUT, 0};
      poll(&ready, 1, 1);
    }
  }

  int master_ = -1;
  int slave_ = -1;
  std::atomic<bool> stop_{false};
  std::string received_;
  std::thread flooder_;
};

TEST(FloodedLine, DoorStartOnDevZeroEndsAndWritesItsFiles) {
  door_cycle::Board board;
  line_test::PrepareBoard(board);
  const auto start = DoorStart(board, "/dev/zero");
  ASSERT_EQ(start.exitCode, 0) << start.output;
  EXPECT_NE(start.output.find("COM2: 2400 baud"), std::string::npos) << start.output;
  EXPECT_NE(testing_support::ReadFile(board.doorDir + "DOOR.SYS").find("\r\nJOHN DOE\r\n"), std::string::npos);
  EXPECT_EQ(door_cycle::Lines(testing_support::ReadFile(board.HostFile("hgeardor.log"))).size(), 1u);
}

TEST(FloodedLine, FloodingCallerStillGetsTheWholeBanner) {
  door_cycle::Board board;
  line_test::PrepareBoard(board);
  FloodingCaller caller;
  ASSERT_TRUE(caller.Ready());
  const auto start = DoorStart(board, caller.slavePath);
  ASSERT_EQ(start.exitCode, 0) << start.output;
  EXPECT_TRUE(testing_support::Exists(board.doorDir + "DOOR.SYS"));
  EXPECT_EQ(caller.Received(), line_test::ThreeLineBanner());
}

// In network mode the flooded node holds the user base's lock only as long as
// on a quiet line: a second node starting at the same moment gets it.
TEST(FloodedLine, SecondNodeGetsTheUserBaseMeanwhile) {
  door_cycle::Board board;
  line_test::PrepareBoard(board);
  std::filesystem::create_directories(board.dir.Path() / "NET");
  const std::string netDir = board.dir / "NET/";
  board.WriteGtCnf({{"LR", board.dir / "NET"}});
  board.WriteUsers({board::User("MARY SMITH"), board::User("JOHN DOE")}, netDir);
  std::filesystem::create_directories(board.dir.Path() / "DOORS" / "QUIET");

  FloodingCaller caller;
  ASSERT_TRUE(caller.Ready());
  // The real clock: the lock wait watches the seconds go by.
  testing_support::ProgramResult flooded;
  testing_support::ProgramResult zero;
  std::thread first([&] { flooded = DoorStart(board, caller.slavePath, ""); });
  std::thread second([&] { zero = DoorStart(board, "/dev/zero", ""); });
  testing_support::ProgramRun quietRun;
  quietRun.command = {testing_support::HgearsBinary(), "GAP", "C:\\DOORS\\QUIET"};
  std::string gtpath = board.hostDir;
  gtpath.pop_back();
  quietRun.env = {{"GTPATH", gtpath}, {"HGEARS_DRIVE_C", board.dir.Path().string()}, {"TERM", "dumb"},
                  {"HGEARS_COM2", board.com2}};
  quietRun.workingDirectory = board.dir.Path().string();
  quietRun.timeoutSeconds = 60;
  testing_support::ProgramResult quiet = testing_support::RunProgram(quietRun);
  first.join();
  second.join();

  for (const testing_support::ProgramResult* result : {&flooded, &zero, &quiet}) {
    EXPECT_EQ(result->exitCode, 0) << result->output;
    EXPECT_EQ(result->output.find("Unable to lock"), std::string::npos) << result->output;
  }
  EXPECT_NE(testing_support::ReadFile(board.doorDir + "DOOR.SYS").find("\r\nJOHN DOE\r\n"), std::string::npos);
  EXPECT_NE(testing_support::ReadFile(board.dir / "DOORS/QUIET/DOOR.SYS").find("\r\nJOHN DOE\r\n"),
            std::string::npos);
  EXPECT_EQ(door_cycle::Lines(testing_support::ReadFile(board.HostFile("hgeardor.log"))).size(), 3u);
}

}  // namespace
