// A door start and its logout through the built hgears, on real files.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "door_cycle_support.h"

namespace {

using door_cycle::Board;
using door_cycle::Lines;
using testing_support::Exists;
using testing_support::ReadFile;
using testing_support::WriteFile;

constexpr const char* kStart = "1991-12-21 14:05:09";   // a Saturday
constexpr const char* kLogout = "1991-12-21 14:17:40";

// Four bytes, lowest first: IndexBytes(2) is 02 00 00 00. The braces build the string from single
// characters, so its zero bytes are kept.
std::string IndexBytes(std::uint32_t n) {
  return {static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF), static_cast<char>((n >> 16) & 0xFF),
          static_cast<char>(n >> 24)};
}

// Takes out the line feeds so that a message broken across console lines can be searched as one
// string. The messages with a path need this, because the length of the temporary directory's name
// varies.
std::string OneLine(std::string text) {
  std::erase(text, '\n');
  return text;
}

TEST(DoorCycle, RemoteGapCallerStartAndLogout) {
  Board board;
  auto settings = hgears::DefaultSettings();
  // With enhancedLog on, the logout would leave GT.LOG alone.
  settings.enhancedLog = 0;
  board.WriteSettings(settings);
  board::CallerLine caller;
  // The caller's speed, then the port's. DOOR.SYS shows them the other way round: 19200 on its
  // second line, 2400 on its fifth.
  caller.baud = "2400,19200";
  board.WriteCaller(caller);
  board.WriteUsers({board::User("MARY SMITH"), board::User("JOHN DOE")});
  WriteFile(board.HostFile("GT.LOG"), "earlier line\r\n");

  auto start = board.Hgears({"gap", "c:\\doors\\game"}, kStart);
  ASSERT_EQ(start.exitCode, 0) << start.output;
  // Of the 60 minutes that began at 14:00, 55 are left at 14:05, and the file has them as 3300
  // seconds as well. The 2 on the 26th line is JOHN DOE's record number.
  EXPECT_EQ(ReadFile(board.doorDir + "DOOR.SYS"),
            "COM2:\r\n19200\r\n8\r\n1\r\n2400\r\nY\r\nN\r\nY\r\nY\r\nJOHN DOE\r\nANYTOWN, USA\r\n"
            "555-123-4567\r\n555-123-4567\r\nSECRET\r\n50\r\n42\r\n12/20/91\r\n3300\r\n55\r\nGR\r\n"
            "24\r\nN\r\n1\r\n1\r\n12/25/99\r\n2\r\nN\r\n7\r\n31\r\n0\r\n999999\r\n");
  // The timer file holds just the hour and minute of the start; the logout counts from these.
  EXPECT_EQ(ReadFile(board.HostFile("hgeardor.tim")), "14\r\n5\r\n");
  EXPECT_EQ(ReadFile(board.HostFile("hgears.ndx")), IndexBytes(2));
  // After the two marks come month, day, year, weekday (6 is Saturday), hour, minute, second and
  // the name.
  EXPECT_EQ(ReadFile(board.HostFile("hgeardor.log")), "I I 12 21 1991 6 14 5 9 JOHN DOE N\r\n");
  EXPECT_NE(start.output.find("[GAP Communications]"), std::string::npos);
  EXPECT_NE(start.output.find("Tel#: 555-123-4567"), std::string::npos);
  EXPECT_NE(start.output.find("55 minutes left after other adjustments"), std::string::npos);

  // From 14:05 to 14:17 is 12 minutes. The logout uses up the timer file, appends to GT.LOG and
  // adds a second line to the door log.
  auto logout = board.Hgears({"/out:3"}, kLogout);
  ASSERT_EQ(logout.exitCode, 0) << logout.output;
  EXPECT_FALSE(Exists(board.HostFile("hgeardor.tim")));
  EXPECT_EQ(ReadFile(board.HostFile("GT.LOG")),
            "earlier line\r\n12-21 14:17   ; [Hatchgear]:  Door #3, 12 min\r\n");
  // A logout's line has the door number and the minutes where a start has "I I", and ends in M
  // instead of N.
  EXPECT_EQ(ReadFile(board.HostFile("hgeardor.log")),
            "I I 12 21 1991 6 14 5 9 JOHN DOE N\r\n3 12 12 21 1991 6 14 17 40 JOHN DOE M\r\n");
  EXPECT_NE(OneLine(logout.output).find("    JOHN DOE: 12-21 14:17 - Door #3, 12 minutes"), std::string::npos);

  // The same logout again finds no timer file and logs nothing.
  auto again = board.Hgears({"/OUT:3"}, kLogout);
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_NE(OneLine(again.output).find("    Unable to find " + board.hostDir + "hgeardor.tim; unable to log out door 3"),
            std::string::npos);
  EXPECT_EQ(Lines(ReadFile(board.HostFile("GT.LOG"))).size(), 2u);
  EXPECT_EQ(Lines(ReadFile(board.HostFile("hgeardor.log"))).size(), 2u);
}

TEST(DoorCycle, LocalDoorwayCaller) {
  Board board;
  board::CallerLine caller;
  caller.baud = "LOCAL";
  caller.graphics = "NG";
  board.WriteCaller(caller);
  board.WriteUsers({board::User("JOHN DOE")});
  WriteFile(board.doorDir + "DOOR.SYS", std::string(300, 'x'));  // replaced, not appended to
  // The closing backslash must not matter: DOOR.SYS still has to land in the door directory.
  auto start = board.Hgears({"DRWY", "C:\\DOORS\\GAME\\"}, kStart);
  ASSERT_EQ(start.exitCode, 0) << start.output;
  // The second line is 0 for a local caller; the shared user base test expects 2 there for a
  // caller on COM2.
  EXPECT_EQ(ReadFile(board.doorDir + "DOOR.SYS"), "JOHN DOE\r\n0\r\n0\r\n55\r\nM\r\nA\r\n");
}

// The record that holds the caller's whole name is the caller's, though a
// longer name holding it comes first; without it, that longer one serves.
TEST(DoorCycle, RecordFoundAndItsTexts) {
  Board board;
  auto doe = board::User("John Doe");
  // The length is given because the constructor would otherwise stop at the first zero byte. The
  // leading blank and the three zeros must be gone from DOOR.SYS, and a hyphen put in: 555-1234.
  doe.phone = std::string(" 5551234\0\0\0", 11);
  // Becomes 01/05/92: the blank before the 1 turns into a zero, the hyphens into slashes, and the
  // blank at the end is dropped.
  doe.lastCallDate = " 1-05-92 ";
  // JOHN DOE JR is record 3 and the exact name is record 7, so a search that stopped at the first
  // name containing JOHN DOE would report 3.
  const std::vector<hgears::UserRecord> users = {board::User("A"),
                                                 board::User("B"),
                                                 board::User("JOHN DOE JR"),
                                                 board::User("C"),
                                                 board::User("D"),
                                                 board::User("E"),
                                                 doe};
  board.WriteUsers(users);
  auto start = board.Hgears({"GAP", "C:\\DOORS\\GAME"}, kStart);
  ASSERT_EQ(start.exitCode, 0) << start.output;
  auto lines = Lines(ReadFile(board.doorDir + "DOOR.SYS"));
  ASSERT_EQ(lines.size(), 31u);
  EXPECT_EQ(lines[9], "John Doe");  // the record's spelling
  EXPECT_EQ(lines[11], "555-1234");
  EXPECT_EQ(lines[12], "555-1234");
  EXPECT_EQ(lines[16], "01/05/92");
  EXPECT_EQ(lines[25], "7");
  EXPECT_EQ(ReadFile(board.HostFile("hgears.ndx")), IndexBytes(7));

  // Leaves six records while hgears.ndx still says 7. The index now points past the end of the
  // base, and the run must fall back to the scan and write 3.
  board.WriteUsers({users.begin(), users.end() - 1});
  start = board.Hgears({"GAP", "C:\\DOORS\\GAME"}, kStart);
  ASSERT_EQ(start.exitCode, 0) << start.output;
  lines = Lines(ReadFile(board.doorDir + "DOOR.SYS"));
  EXPECT_EQ(lines[9], "JOHN DOE JR");
  EXPECT_EQ(lines[25], "3");
  EXPECT_EQ(ReadFile(board.HostFile("hgears.ndx")), IndexBytes(3));
}

TEST(DoorCycle, StaleAndDamagedIndexFallBackToTheScan) {
  // The first index is well formed but points at MARY SMITH. The second is eight bytes long, and
  // must be turned down for its size although both halves name the right record.
  for (const std::string& index : {IndexBytes(1), IndexBytes(2) + IndexBytes(2)}) {
    Board board;
    board.WriteUsers({board::User("MARY SMITH"), board::User("JOHN DOE")});
    WriteFile(board.HostFile("hgears.ndx"), index);
    auto start = board.Hgears({"GAP", "C:\\DOORS\\GAME"}, kStart);
    ASSERT_EQ(start.exitCode, 0) << start.output;
    EXPECT_NE(start.output.find("[Standard indexing, please wait]"), std::string::npos);
    // index.size() in the message tells the cases apart: 4 for the stale index, 8 for the damaged
    // one.
    EXPECT_EQ(ReadFile(board.HostFile("hgears.ndx")), IndexBytes(2)) << index.size();
    EXPECT_EQ(Lines(ReadFile(board.doorDir + "DOOR.SYS"))[25], "2");
  }
  // The next run of the caller takes the quick path.
  Board board;
  board.WriteUsers({board::User("MARY SMITH"), board::User("JOHN DOE")});
  WriteFile(board.HostFile("hgears.ndx"), IndexBytes(2));
  auto start = board.Hgears({"GAP", "C:\\DOORS\\GAME"}, kStart);
  ASSERT_EQ(start.exitCode, 0) << start.output;
  EXPECT_NE(start.output.find("[Quick indexing]"), std::string::npos);
  // The scan's message must be absent too, as a run that tried the index and then scanned could
  // print both.
  EXPECT_EQ(start.output.find("[Standard indexing"), std::string::npos);
}

TEST(DoorCycle, CallerMissingFromTheUserBase) {
  Board board;
  board.WriteUsers({board::User("MARY SMITH")});
  auto start = board.Hgears({"GAP", "C:\\DOORS\\GAME"}, kStart);
  EXPECT_EQ(start.exitCode, 1);
  EXPECT_NE(OneLine(start.output).find("HGEARS: Cannot find 'JOHN DOE' in " + board.hostDir + "USER.CTL"),
            std::string::npos);
  // The lookup comes before anything is written, so a failed one leaves no drop file, timer or
  // door log behind.
  EXPECT_FALSE(Exists(board.doorDir + "DOOR.SYS"));
  EXPECT_FALSE(Exists(board.HostFile("hgeardor.tim")));
  EXPECT_FALSE(Exists(board.HostFile("hgeardor.log")));
}

// An empty caller file names nobody: no user's record (and password) may go
// to the door in its place.
TEST(DoorCycle, EmptyCallerFileFindsNobody) {
  Board board;
  board.WriteUsers({board::User("MARY SMITH"), board::User("JOHN DOE")});
  // Replaces the caller file that Board wrote. A name can match as part of a longer one, and an
  // empty text is part of any name, so without a check of its own this would pick a record.
  WriteFile(board.HostFile("GTUSER.BBS"), "");
  auto start = board.Hgears({"GAP", "C:\\DOORS\\GAME"}, kStart);
  EXPECT_EQ(start.exitCode, 1) << start.output;
  // The empty name appears in the message as one blank.
  EXPECT_NE(OneLine(start.output).find("HGEARS: Cannot find ' ' in " + board.hostDir + "USER.CTL"),
            std::string::npos)
      << start.output;
  EXPECT_FALSE(Exists(board.doorDir + "DOOR.SYS"));
}

TEST(DoorCycle, LogoutAcrossMidnight) {
  Board board;
  auto settings = hgears::DefaultSettings();
  settings.enhancedLog = 0;
  board.WriteSettings(settings);
  board.WriteUsers({board::User("JOHN DOE")});
  WriteFile(board.HostFile("GT.LOG"), "");
  // Leaves 23:50 in the timer file, a later time of day than the logout's.
  ASSERT_EQ(board.Hgears({"GAP", "C:\\DOORS\\GAME"}, "1991-12-21 23:50:00").exitCode, 0);
  auto logout = board.Hgears({"/OUT:5"}, "1991-12-22 00:10:30");
  ASSERT_EQ(logout.exitCode, 0) << logout.output;
  // The hour is raised by 24, so the difference is 24:10 - 23:50 = 20 minutes instead of a
  // negative number. GT.LOG shows the raised hour beside the new date.
  EXPECT_EQ(ReadFile(board.HostFile("GT.LOG")), "12-22 24:10   ; [Hatchgear]:  Door #5, 20 min\r\n");
  // The door log keeps the real clock, 0 10 30, with weekday 0 for Sunday.
  EXPECT_EQ(Lines(ReadFile(board.HostFile("hgeardor.log")))[1], "5 20 12 22 1991 0 0 10 30 JOHN DOE M");
}

TEST(DoorCycle, LogSettings) {
  // keepLog off: no door log at the start or the logout.
  {
    Board board;
    auto settings = hgears::DefaultSettings();
    settings.keepLog = 0;
    board.WriteSettings(settings);
    board.WriteUsers({board::User("JOHN DOE")});
    ASSERT_EQ(board.Hgears({"GAP", "C:\\DOORS\\GAME"}, kStart).exitCode, 0);
    // The logout must succeed without a door log, since it takes the start time from the timer
    // file.
    ASSERT_EQ(board.Hgears({"/OUT:1"}, kLogout).exitCode, 0);
    EXPECT_FALSE(Exists(board.HostFile("hgeardor.log")));
  }
  // enhancedLog on: GT.LOG untouched (even missing), the door log still kept.
  {
    Board board;
    // Writes no settings of its own: enhancedLog is on in the defaults that Board writes.
    board.WriteUsers({board::User("JOHN DOE")});
    ASSERT_EQ(board.Hgears({"GAP", "C:\\DOORS\\GAME"}, kStart).exitCode, 0);
    auto logout = board.Hgears({"/OUT:1"}, kLogout);
    ASSERT_EQ(logout.exitCode, 0) << logout.output;
    EXPECT_FALSE(Exists(board.HostFile("GT.LOG")));
    EXPECT_EQ(Lines(ReadFile(board.HostFile("hgeardor.log"))).size(), 2u);
    // The console reports the logout even though GT.LOG gets no line.
    EXPECT_NE(logout.output.find("Door #1, 12 minutes"), std::string::npos);
  }
  // enhancedLog off and no GT.LOG yet (a new board, or the host's log
  // rotated away): GT.LOG is created with the line, as the door log is.
  {
    // A fresh board in its own block, so no log or timer from the cases above is present.
    Board board;
    auto settings = hgears::DefaultSettings();
    settings.enhancedLog = 0;
    board.WriteSettings(settings);
    board.WriteUsers({board::User("JOHN DOE")});
    ASSERT_EQ(board.Hgears({"GAP", "C:\\DOORS\\GAME"}, kStart).exitCode, 0);
    auto logout = board.Hgears({"/OUT:1"}, kLogout);
    EXPECT_EQ(logout.exitCode, 0) << logout.output;
    EXPECT_EQ(ReadFile(board.HostFile("GT.LOG")), "12-21 14:17   ; [Hatchgear]:  Door #1, 12 min\r\n");
    EXPECT_EQ(Lines(ReadFile(board.HostFile("hgeardor.log"))).size(), 2u);
    EXPECT_FALSE(Exists(board.HostFile("hgeardor.tim")));
  }
}

TEST(DoorCycle, DropFileThatCannotBeWrittenRecordsNoStart) {
  struct Case {
    const char* directory;
    const char* blocker;  // what stands at DOOR.SYS
    // Also the exit code: 3 is DOS's path not found, 5 access denied, and 101 the Pascal runtime's
    // disk write error.
    int dosError;
    const char* operation;
  } cases[] = {
      {"C:\\DOORS\\NONE", "", 3, "create"},
      {"1:\\DOORS\\GAME", "", 3, "create"},  // no such drive letter
      {"C:\\DOORS\\GAME", "directory", 5, "create"},
      {"C:\\DOORS\\GAME", "read-only file", 5, "create"},  // also when the tests run as root
      {"C:\\DOORS\\GAME", "full disk", 101, "write"},
  };
  for (const auto& c : cases) {
    Board board;
    board.WriteUsers({board::User("JOHN DOE")});
    // An earlier start at 9:00, there to show that the failed one does not overwrite it.
    WriteFile(board.HostFile("hgeardor.tim"), "9\r\n0\r\n");
    if (std::string(c.blocker) == "directory") std::filesystem::create_directory(board.doorDir + "DOOR.SYS");
    // /dev/full opens normally and refuses data, so this case gets past the create and fails at
    // the write.
    if (std::string(c.blocker) == "full disk") std::filesystem::create_symlink("/dev/full", board.doorDir + "DOOR.SYS");
    if (std::string(c.blocker) == "read-only file") {
      // The name is in lower case on purpose: hgears has to take it as the existing DOOR.SYS. A
      // new file made beside it would let the start succeed.
      WriteFile(board.doorDir + "door.sys", "old");
      std::filesystem::permissions(board.doorDir + "door.sys", std::filesystem::perms::owner_read);
    }
    auto start = board.Hgears({"GAP", c.directory}, kStart);
    EXPECT_EQ(start.exitCode, c.dosError) << start.output;
    // A line of its own, though the status box line before it has no line end.
    EXPECT_NE(start.output.find("\nRuntime error " + std::to_string(c.dosError) + " at " + c.operation + " (" +
                                c.directory + "\\DOOR.SYS)."),
              std::string::npos)
        << start.output;
    // The drop file has to be written before the timer and the door log, or a failed start would
    // leave traces in them.
    EXPECT_EQ(ReadFile(board.HostFile("hgeardor.tim")), "9\r\n0\r\n");  // the previous start stays
    EXPECT_FALSE(Exists(board.HostFile("hgeardor.log")));
    if (std::string(c.blocker) == "read-only file") {
      EXPECT_EQ(ReadFile(board.doorDir + "door.sys"), "old");
    }
  }
}

}  // namespace

namespace {

// COM2 as a pty: what a remote caller receives is read from the master side.
class CallerLine {
 public:
  // A failure leaves slavePath_ empty, which the test checks before it uses the line. ptsname
  // returns a buffer that a later call may overwrite, so the name is copied at once.
  CallerLine() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slavePath_ = ptsname(master_);
    slave_ = open(slavePath_.c_str(), O_RDWR | O_NOCTTY);  // keeps the line up between the runs
    termios raw{};
    tcgetattr(master_, &raw);
    // Raw mode stops the terminal layer from altering the bytes, for instance by putting a CR
    // before each LF, or echoing them.
    cfmakeraw(&raw);
    tcsetattr(master_, TCSANOW, &raw);
  }
  ~CallerLine() {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  const std::string& Path() const { return slavePath_; }
  // Everything sent so far.
  std::string Received() {
    std::string bytes;
    char buffer[4096];
    // The slave stays open, so no end of file comes; 200 ms without data counts as the end.
    // Reading removes the bytes, so a second call returns just what was sent after the first.
    pollfd ready{master_, POLLIN, 0};
    while (poll(&ready, 1, 200) > 0 && (ready.revents & POLLIN) != 0) {
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
  }

 private:
  int master_ = -1, slave_ = -1;
  std::string slavePath_;
};

std::size_t Count(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  // Moves on by one character after a match, so overlapping matches count too: "aa" is found twice
  // in "aaa".
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

TEST(DoorCycle, BannerFormFollowsTheIndex) {
  CallerLine line;
  ASSERT_FALSE(line.Path().empty());
  Board board;
  board.com2 = line.Path();
  board.WriteUsers({board::User("MARY SMITH"), board::User("JOHN DOE")});
  // The two runs depend on each other: the wrong index makes the first one scan and store 2, which
  // lets the second take the quick path.
  WriteFile(board.HostFile("hgears.ndx"), IndexBytes(1));  // stale: MARY SMITH sits there now

  // Nothing reads the line until hgears has ended, so the banner has to fit in the terminal's
  // buffer.
  ASSERT_EQ(board.Hgears({"GAP", "C:\\DOORS\\GAME"}, kStart).exitCode, 0);
  const std::string scanned = line.Received();
  EXPECT_EQ(Count(scanned, "Hatchgear v2.10"), 1u) << scanned;
  EXPECT_EQ(Count(scanned, " - preparing your door, a moment"), 1u);  // the three-line form

  ASSERT_EQ(board.Hgears({"GAP", "C:\\DOORS\\GAME"}, kStart).exitCode, 0);
  const std::string quick = line.Received();
  // The product name must appear once in this form too, so a banner left out altogether would not
  // pass.
  EXPECT_EQ(Count(quick, "Hatchgear v2.10"), 1u) << quick;
  EXPECT_EQ(Count(quick, "preparing your door"), 0u);  // the one-line form
}

}  // namespace
