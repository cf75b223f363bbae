// A logout stopped at each of its steps by strace (killed before the timer
// file notes its lines, before each of the two appends, at the unlink of the
// timer, or with an unlink that fails) and run again: every door session is
// logged once in GT.LOG and once in the door log. Skipped without strace.
#include <gtest/gtest.h>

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

}  // namespace
