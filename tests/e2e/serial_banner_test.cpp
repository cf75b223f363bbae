// The caller banner through the built hgears: COM2 is a pty's slave, and the
// test reads what the caller gets from the master.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "door_cycle_support.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace {

// The caller's end of a serial line, played by a pseudo-terminal: hgears opens slavePath as its
// COM port and the test reads from master. The object owns both descriptors, so a copy would close
// them twice. A failed set-up leaves slave at -1, which is why tests assert on it before going on.
class Caller {
 public:
  Caller() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    slavePath = ptsname(master);
    // The test keeps its own descriptor on the slave, so the line survives the end of each hgears
    // run: the bytes sent can still be read from master, and the port settings the run left can be
    // inspected.
    slave = open(slavePath.c_str(), O_RDWR | O_NOCTTY);
    termios raw{};
    tcgetattr(master, &raw);
    // Raw mode passes bytes through unchanged. With the usual newline translation on, a "\r\n"
    // that was sent would arrive as "\r\r\n", and the exact comparisons would fail.
    cfmakeraw(&raw);
    tcsetattr(master, TCSANOW, &raw);
  }
  ~Caller() {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }
  // Collects what is waiting on the line, allowing 500 ms for the first bytes and then 50 ms of
  // silence as the end. A silent line gives an empty string. Reading drains the line, so a later
  // call returns only what was sent since.
  std::string Read() const {
    std::string got;
    pollfd ready{master, POLLIN, 0};
    int waitMs = 500;
    while (poll(&ready, 1, waitMs) == 1 && (ready.revents & POLLIN)) {
      char buffer[4096];
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
      waitMs = 50;
    }
    return got;
  }

  int master = -1;
  int slave = -1;
  std::string slavePath;
};

testing_support::ProgramResult DoorStart(const door_cycle::Board& board, const std::string& com2) {
  testing_support::ProgramRun run;
  run.command = {testing_support::HgearsBinary(), "GAP", "C:\\DOORS\\GAME"};
  std::string gtpath = board.hostDir;
  // hostDir ends in a slash, as file names are appended straight to it, while GTPATH is passed
  // without one.
  gtpath.pop_back();
  run.env = {{"GTPATH", gtpath},
             {"HGEARS_DRIVE_C", board.dir.Path().string()},
             {"TERM", "dumb"},
             {"HGEARS_COM2", com2}};
  run.workingDirectory = board.dir.Path().string();
  run.fakeTime = "1991-12-21 14:05:09";
  return testing_support::RunProgram(run);
}

// The numbers at the right are PC colours. 14 is 8 + 6: the 8 becomes the bold 1, and 6 becomes 33
// because ANSI swaps the red and blue bits. 3 has no 8, so its sequence starts with 0 to clear an
// earlier bold.
const std::string kYellow = "\x1b[1;33m";  // HF 14
const std::string kCyan = "\x1b[0;36m";    // OF 3
const std::string kGreen = "\x1b[1;32m";   // WU 10

TEST(SerialBanner, RemoteCallerGetsTheBannerOverTheComLineAndStaysConnected) {
  Caller caller;
  ASSERT_GE(caller.slave, 0);
  door_cycle::Board board;
  auto settings = hgears::DefaultSettings();
  settings.boardName = "Night Owl";
  board.WriteSettings(settings);
  board.WriteUsers({board::User("MARY SMITH"), board::User("JOHN DOE")});

  // First start: no name index yet, so the user base is searched and the
  // caller gets the three-line form.
  auto first = DoorStart(board, caller.slavePath);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const std::string banner = caller.Read();
  const std::string product = kYellow + "Hatchgear v2.10" + kCyan + " of " + kYellow + "3/18/1991" + kCyan;
  // This has to be an ASSERT: with fewer than four characters, size() - 4 further down would wrap
  // round and substr would throw.
  ASSERT_EQ(banner.substr(0, 4), "\r\n\r\n");
  EXPECT_NE(banner.find(product + " - preparing your door, a moment\r\n"), std::string::npos) << banner;
  // The space after \xDD also ends the hex escape, which would otherwise take in any hex digits
  // that follow it.
  EXPECT_NE(banner.find(" \xDD " + kYellow + "Night Owl\r\n"), std::string::npos) << banner;
  EXPECT_NE(banner.find(kCyan + "You will have " + kYellow + "55" + kCyan + " minutes in this door, "),
            std::string::npos)
      << banner;
  EXPECT_EQ(banner.substr(banner.size() - 4), "\r\n\r\n");
  EXPECT_NE(first.output.find("COM2: 2400 baud"), std::string::npos) << first.output;
  EXPECT_TRUE(testing_support::Exists(board.doorDir + "DOOR.SYS"));

  termios after{};
  ASSERT_EQ(tcgetattr(caller.slave, &after), 0);
  EXPECT_EQ(cfgetospeed(&after), static_cast<speed_t>(B2400));
  // With HUPCL clear, closing the port does not drop the modem lines, so a real caller would not
  // be hung up on when hgears exits.
  EXPECT_EQ(after.c_cflag & HUPCL, 0u);

  // Second start: found at once through the index, the one-line form.
  auto second = DoorStart(board, caller.slavePath);
  ASSERT_EQ(second.exitCode, 0) << second.output;
  // The whole text is compared, which works because the first banner was already drained by the
  // earlier Read.
  EXPECT_EQ(caller.Read(), "\r\n\r\n" + kGreen + " \xFE " + product + "\x1b[0m\r\n");
}

// A caller at 115200 from GTUSER.BBS: the line runs at 115200, the status
// line and DOOR.SYS show it whole, and EXITINFO.BBS's speed word holds 65535.
TEST(SerialBanner, CallerAt115200KeepsTheWholeSpeed) {
  Caller caller;
  ASSERT_GE(caller.slave, 0);
  door_cycle::Board board;
  board::CallerLine line;
  line.baud = "115200";
  board.WriteCaller(line);
  board.WriteUsers({board::User("JOHN DOE")});

  auto start = DoorStart(board, caller.slavePath);
  ASSERT_EQ(start.exitCode, 0) << start.output;
  EXPECT_NE(caller.Read().find("Hatchgear v2.10"), std::string::npos);
  EXPECT_NE(start.output.find("COM2: 115200 baud"), std::string::npos) << start.output;
  termios after{};
  ASSERT_EQ(tcgetattr(caller.slave, &after), 0);
  EXPECT_EQ(cfgetospeed(&after), static_cast<speed_t>(B115200));
  const auto doorSys = door_cycle::Lines(testing_support::ReadFile(board.doorDir + "DOOR.SYS"));
  // Stops the test here if the file is short, before the lines are indexed.
  ASSERT_EQ(doorSys.size(), 31u);
  EXPECT_EQ(doorSys[1] + " " + doorSys[4], "115200 115200");

  auto ra = board.Hgears({"RA", "C:\\DOORS\\GAME"}, "1991-12-21 14:05:09");
  ASSERT_EQ(ra.exitCode, 0) << ra.output;
  // The word has 16 bits, so 115200 cannot fit. The limit 65535 is stored as FF FF, whereas plain
  // truncation would give 49664, stored as 00 C2.
  EXPECT_EQ(testing_support::ReadFile(board.doorDir + "EXITINFO.BBS").substr(0, 2), "\xFF\xFF");
  EXPECT_EQ(door_cycle::Lines(testing_support::ReadFile(board.doorDir + "DORINFO1.DEF"))[4], "115200 BAUD,N,8,1");
}

// A port that cannot be opened costs the caller only the banner: the error goes to the console,
// the exit code stays 0 and the drop file is still written.
TEST(SerialBanner, ComPortWithoutADeviceGivesTheRedLineAndTheDoorStartGoesOn) {
  door_cycle::Board board;
  board.WriteUsers({board::User("JOHN DOE")});
  auto start = DoorStart(board, "/nonexistent/ttyS1");
  ASSERT_EQ(start.exitCode, 0) << start.output;
  EXPECT_NE(start.output.find("  Unable to open COM2: at 2400 baud!"), std::string::npos) << start.output;
  EXPECT_TRUE(testing_support::Exists(board.doorDir + "DOOR.SYS"));
}

}  // namespace
