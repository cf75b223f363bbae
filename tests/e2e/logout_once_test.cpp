// A logout stopped at each of its steps by strace (killed before the timer
// file notes its lines, before each of the two appends, at the unlink of the
// timer, or with an unlink that fails) and run again: every door session is
// logged once in GT.LOG and once in the door log. Skipped without strace.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "door_cycle_support.h"

namespace {

using door_cycle::Board;
using door_cycle::Lines;
using testing_support::ReadFile;
using testing_support::WriteFile;

constexpr const char* kStart = "1991-12-21 14:05:09";
constexpr const char* kLogout = "1991-12-21 14:17:40";
constexpr const char* kLater = "1991-12-21 15:30:00";

bool HaveStrace() { return std::system("strace -V >/dev/null 2>&1") == 0; }

// A board whose caller has started door 1; GT.LOG holds a line of the host.
void StartDoor(Board& board) {
  auto settings = hgears::DefaultSettings();
  settings.enhancedLog = 0;
  board.WriteSettings(settings);
  board.WriteUsers({board::User("JOHN DOE")});
  ASSERT_EQ(board.Hgears({"GAP", "C:\\DOORS\\GAME"}, kStart).exitCode, 0);
  WriteFile(board.HostFile("GT.LOG"), "12-21 14:05   ; JOHN DOE logged on\r\n");
}

// The logout under strace with the expression `strace`.
testing_support::ProgramResult StracedLogout(const Board& board, const std::vector<std::string>& strace) {
  testing_support::ProgramRun run = board.HgearsRun({"/OUT:1"}, kLogout);
  std::vector<std::string> command = {"strace", "-f", "-qq"};
  command.insert(command.end(), strace.begin(), strace.end());
  command.insert(command.end(), run.command.begin(), run.command.end());
  run.command = command;
  return testing_support::RunProgram(run);
}

// Where among a whole logout's writes, as strace counts them, stand the
// writes of the timer's noted lines, of GT.LOG's line and of the door log's
// record, known by their first bytes.
std::vector<int> StepWrites() {
  Board board;
  StartDoor(board);
  const std::string trace = board.dir / "writes.trace";
  EXPECT_EQ(StracedLogout(board, {"-o", trace, "-e", "trace=write"}).exitCode, 0);
  const std::regex step(R"(write\(\d+, "(14\\r\\n5\\r\\nLOGOUT|12-21 14:17   ;|1 12 12 21 1991))");
  std::vector<int> steps;
  int count = 0;
  std::istringstream lines(ReadFile(trace));
  for (std::string line; std::getline(lines, line);) {
    if (line.find("write(") == std::string::npos) continue;
    ++count;
    if (std::regex_search(line, step)) steps.push_back(count);
  }
  return steps;
}

TEST(LogoutOnce, StoppedAtEachStepAndRunAgainLogsTheSessionOnce) {
  if (!HaveStrace()) GTEST_SKIP() << "strace is not installed";
  const std::vector<int> fileWrites = StepWrites();
  ASSERT_EQ(fileWrites.size(), 3u);  // the timer's noted lines, GT.LOG, the door log
  struct Stop {
    std::string what, inject;
    bool noted;  // the timer file holds the lines by then
  };
  const Stop stops[] = {
      {"killed as the timer file is written", "write:signal=SIGKILL:when=" + std::to_string(fileWrites[0]), false},
      {"killed as the timer file is put in place", "rename,renameat,renameat2:signal=SIGKILL", false},
      {"killed before GT.LOG", "write:signal=SIGKILL:when=" + std::to_string(fileWrites[1]), true},
      {"killed before the door log", "write:signal=SIGKILL:when=" + std::to_string(fileWrites[2]), true},
      {"killed before the timer is deleted", "unlink,unlinkat:signal=SIGKILL", true},
      {"the timer cannot be deleted", "unlink,unlinkat:error=EIO", true},
  };
  for (const Stop& stop : stops) {
    SCOPED_TRACE(stop.what);
    Board board;
    StartDoor(board);
    const auto stopped = StracedLogout(board, {"-o", "/dev/null", "-e", "inject=" + stop.inject});
    EXPECT_NE(stopped.exitCode, 0) << stopped.output;
    ASSERT_TRUE(testing_support::Exists(board.HostFile("hgeardor.tim")));

    const auto again = board.Hgears({"/OUT:1"}, kLater);
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_FALSE(testing_support::Exists(board.HostFile("hgeardor.tim")));
    // The first attempt's lines once it had noted them, else the new run's.
    const std::string logout = stop.noted ? "1 12 12 21 1991 6 14 17 40 JOHN DOE M" : "1 85 12 21 1991 6 15 30 0 JOHN DOE M";
    const std::string line = stop.noted ? "12-21 14:17   ; [Hatchgear]:  Door #1, 12 min" : "12-21 15:30   ; [Hatchgear]:  Door #1, 85 min";
    EXPECT_EQ(Lines(ReadFile(board.HostFile("hgeardor.log"))),
              (std::vector<std::string>{"I I 12 21 1991 6 14 5 9 JOHN DOE N", logout}));
    EXPECT_EQ(Lines(ReadFile(board.HostFile("GT.LOG"))),
              (std::vector<std::string>{"12-21 14:05   ; JOHN DOE logged on", line}));
  }
}

// A logout stopped once it had noted its lines, and then not run again
// before the next door start: the start finishes it first, as the logout
// run again would, says so, and goes on; each session is logged once and
// the reporter counts both.
TEST(LogoutOnce, ADoorStartFinishesAStoppedLogoutFirst) {
  if (!HaveStrace()) GTEST_SKIP() << "strace is not installed";
  const std::vector<int> fileWrites = StepWrites();
  ASSERT_EQ(fileWrites.size(), 3u);
  const std::pair<std::string, std::string> stops[] = {
      {"killed before GT.LOG", "write:signal=SIGKILL:when=" + std::to_string(fileWrites[1])},
      {"killed between GT.LOG and the door log", "write:signal=SIGKILL:when=" + std::to_string(fileWrites[2])},
      {"killed before the timer is deleted", "unlink,unlinkat:signal=SIGKILL"},
      {"the timer cannot be deleted", "unlink,unlinkat:error=EIO"},
  };
  for (const auto& [what, inject] : stops) {
    SCOPED_TRACE(what);
    Board board;
    StartDoor(board);
    EXPECT_NE(StracedLogout(board, {"-o", "/dev/null", "-e", "inject=" + inject}).exitCode, 0);

    const auto start = board.Hgears({"GAP", "C:\\DOORS\\GAME"}, kLater);
    ASSERT_EQ(start.exitCode, 0) << start.output;
    EXPECT_NE(start.output.find("\nHGEARS: the logout of door #1 had stopped before its end; finished now:\n"
                                "    JOHN DOE: 12-21 14:17 - Door #1, 12 minutes\n"),
              std::string::npos)
        << start.output;
    EXPECT_EQ(ReadFile(board.HostFile("hgeardor.tim")), "15\r\n30\r\n");  // the new start's
    EXPECT_TRUE(testing_support::Exists(board.doorDir + "DOOR.SYS"));
    ASSERT_EQ(board.Hgears({"/OUT:1"}, "1991-12-21 15:42:00").exitCode, 0);

    EXPECT_EQ(Lines(ReadFile(board.HostFile("hgeardor.log"))),
              (std::vector<std::string>{"I I 12 21 1991 6 14 5 9 JOHN DOE N", "1 12 12 21 1991 6 14 17 40 JOHN DOE M",
                                        "I I 12 21 1991 6 15 30 0 JOHN DOE N", "1 12 12 21 1991 6 15 42 0 JOHN DOE M"}));
    EXPECT_EQ(Lines(ReadFile(board.HostFile("GT.LOG"))),
              (std::vector<std::string>{"12-21 14:05   ; JOHN DOE logged on",
                                        "12-21 14:17   ; [Hatchgear]:  Door #1, 12 min",
                                        "12-21 15:42   ; [Hatchgear]:  Door #1, 12 min"}));
    const std::string bulletin = door_cycle::DoorBulletin(board, "1991-12-21 16:00:00");
    EXPECT_NE(bulletin.find("Game (24/2)"), std::string::npos) << bulletin;
  }

  // A fault that stops the logout once more stops the door start before its
  // drop files, the notes kept for the next run.
  {
    Board board;
    StartDoor(board);
    EXPECT_NE(StracedLogout(board, {"-o", "/dev/null", "-e", "inject=unlink,unlinkat:error=EIO"}).exitCode, 0);
    const std::string notes = ReadFile(board.HostFile("hgeardor.tim"));
    const std::string dropFile = ReadFile(board.doorDir + "DOOR.SYS");
    const std::string hostLog = board.HostFile("GT.LOG");
    std::filesystem::rename(hostLog, hostLog + ".saved");
    std::filesystem::create_directory(hostLog);
    const auto stopped = board.Hgears({"GAP", "C:\\DOORS\\GAME"}, kLater);
    EXPECT_EQ(stopped.exitCode, 5) << stopped.output;
    EXPECT_EQ(ReadFile(board.HostFile("hgeardor.tim")), notes);
    EXPECT_EQ(ReadFile(board.doorDir + "DOOR.SYS"), dropFile);  // the first start's
    std::filesystem::remove(hostLog);
    std::filesystem::rename(hostLog + ".saved", hostLog);
    ASSERT_EQ(board.Hgears({"GAP", "C:\\DOORS\\GAME"}, kLater).exitCode, 0);
    EXPECT_EQ(Lines(ReadFile(hostLog)).size(), 2u);
    EXPECT_EQ(Lines(ReadFile(board.HostFile("hgeardor.log"))).size(), 3u);
  }

  // A timer of a start alone, as every door start leaves it, is replaced
  // without a word.
  Board board;
  StartDoor(board);
  const auto again = board.Hgears({"GAP", "C:\\DOORS\\GAME"}, kLater);
  ASSERT_EQ(again.exitCode, 0) << again.output;
  EXPECT_EQ(again.output.find("had stopped"), std::string::npos) << again.output;
  EXPECT_EQ(ReadFile(board.HostFile("hgeardor.tim")), "15\r\n30\r\n");
  EXPECT_EQ(Lines(ReadFile(board.HostFile("hgeardor.log"))),
            (std::vector<std::string>{"I I 12 21 1991 6 14 5 9 JOHN DOE N", "I I 12 21 1991 6 15 30 0 JOHN DOE N"}));
}

// Nodes as users of the board's group on one host directory: one node's
// logout stopped between GT.LOG and the door log (a directory stood at the
// door log's name), and another node's door start finishes it.
TEST(LogoutOnce, ADoorStartOfAnotherUserFinishesAStoppedLogout) {
  if (::geteuid() != 0) GTEST_SKIP() << "the nodes' users are played through setpriv as root";
  constexpr unsigned kNode1 = 1001, kNode2 = 1003, kBoardGroup = 2000;
  Board board;
  StartDoor(board);  // as root: the board's files
  std::filesystem::remove(board.HostFile("hgeardor.tim"));
  const std::string doorLog = board.HostFile("hgeardor.log");
  WriteFile(doorLog, "");
  ASSERT_EQ(::chown(board.dir.Path().c_str(), 0, 0), 0);
  ASSERT_EQ(::chmod(board.dir.Path().c_str(), 0755), 0);
  for (const std::string& directory : {board.dir / "GT", board.dir / "DOORS", board.dir / "DOORS/GAME"}) {
    ASSERT_EQ(::chown(directory.c_str(), 0, kBoardGroup), 0);
    ASSERT_EQ(::chmod(directory.c_str(), 02775), 0);
  }
  for (const auto& entry : std::filesystem::directory_iterator(board.hostDir)) {
    ASSERT_EQ(::chown(entry.path().c_str(), 0, kBoardGroup), 0);
    ASSERT_EQ(::chmod(entry.path().c_str(), 0660), 0);
  }
  std::filesystem::remove(board.doorDir + "DOOR.SYS");
  auto run = [&](std::vector<std::string> parameters, const char* when, unsigned uid) {
    return testing_support::RunProgram(door_cycle::AsUser(board.HgearsRun(parameters, when), uid, kBoardGroup));
  };

  ASSERT_EQ(run({"GAP", "C:\\DOORS\\GAME"}, kStart, kNode1).exitCode, 0);
  std::filesystem::rename(doorLog, doorLog + ".saved");
  std::filesystem::create_directory(doorLog);
  EXPECT_EQ(run({"/OUT:1"}, kLogout, kNode1).exitCode, 5);
  std::filesystem::remove(doorLog);
  std::filesystem::rename(doorLog + ".saved", doorLog);

  const auto start = run({"GAP", "C:\\DOORS\\GAME"}, kLater, kNode2);
  ASSERT_EQ(start.exitCode, 0) << start.output;
  EXPECT_NE(start.output.find("HGEARS: the logout of door #1 had stopped before its end; finished now:"),
            std::string::npos)
      << start.output;
  EXPECT_EQ(Lines(ReadFile(doorLog)),
            (std::vector<std::string>{"I I 12 21 1991 6 14 5 9 JOHN DOE N", "1 12 12 21 1991 6 14 17 40 JOHN DOE M",
                                      "I I 12 21 1991 6 15 30 0 JOHN DOE N"}));
  EXPECT_EQ(Lines(ReadFile(board.HostFile("GT.LOG"))),
            (std::vector<std::string>{"12-21 14:05   ; JOHN DOE logged on",
                                      "12-21 14:17   ; [Hatchgear]:  Door #1, 12 min"}));
  EXPECT_EQ(ReadFile(board.HostFile("hgeardor.tim")), "15\r\n30\r\n");
  const std::string bulletin = door_cycle::DoorBulletin(board, "1991-12-21 16:00:00");
  EXPECT_NE(bulletin.find("Game (12/1)"), std::string::npos) << bulletin;
}

}  // namespace
