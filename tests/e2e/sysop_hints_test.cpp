// What a sysop reads when a run meets the board as a new sysop sets it up:
// the line that heads each run's transcript, a user base the node may only
// read, a door directory it may not write in, and a COM port without its
// line. Other users are played through setpriv, which needs root.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "door_cycle_support.h"

namespace {

using door_cycle::Board;
using testing_support::ProgramRun;
using testing_support::ReadFile;
using testing_support::RunProgram;

constexpr const char* kStart = "1991-12-21 14:05:09";
constexpr uid_t kNode = 1001;
constexpr gid_t kBoardGroup = 2000;

ProgramRun AsNode(ProgramRun run) {
  const std::vector<std::string> faketime = testing_support::FaketimeCommand(run.fakeTime);
  run.command.insert(run.command.begin(), faketime.begin(), faketime.end());
  run.fakeTime.clear();
  const std::string id = std::to_string(kNode);
  run.command.insert(run.command.begin(), {"setpriv", "--reuid=" + id, "--regid=" + id,
                                           "--groups=" + std::to_string(kBoardGroup), "--"});
  return run;
}

void Own(const std::string& path, uid_t owner, gid_t group, mode_t mode) {
  ASSERT_EQ(::chown(path.c_str(), owner, group), 0) << path;
  ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

std::string GtPath(const Board& board) { return board.hostDir.substr(0, board.hostDir.size() - 1); }

TEST(SysopHints, EachRunOffATerminalBeginsWithItsDateNodeAndCommandLine) {
  Board board;
  board.WriteUsers({board::User("JOHN DOE")});
  auto start = board.Hgears({"GAP", "C:\\DOORS\\GAME"}, kStart);
  ASSERT_EQ(start.exitCode, 0) << start.output;
  EXPECT_EQ(start.output.substr(0, start.output.find('\n') + 1),
            "1991-12-21 14:05:09 node " + GtPath(board) + ": hgears GAP C:\\DOORS\\GAME\n");
  EXPECT_EQ(testing_support::WithoutRunLine(start.output).rfind("Initializing...\n", 0), 0u);

  // A parameter's control bytes neither add a line nor reach the screen.
  auto odd = board.Hgears({"/OUT:1", "x\r\n\x1b[2J\x07y", ""}, "1991-12-21 14:25:09");
  EXPECT_EQ(odd.exitCode, 0) << odd.output;
  EXPECT_EQ(odd.output.substr(0, odd.output.find('\n') + 1),
            "1991-12-21 14:25:09 node " + GtPath(board) + ": hgears /OUT:1 \"x   [2J y\" \"\"\n");
  EXPECT_EQ(odd.output.find_first_of("\x1b\x07\r"), std::string::npos) << odd.output;

  // On a terminal that draws the screen the line is left out.
  ProgramRun drawn = board.HgearsRun({"GAP", "C:\\DOORS\\GAME"}, kStart);
  drawn.terminal = true;
  drawn.env["TERM"] = "xterm";
  auto onScreen = RunProgram(drawn);
  EXPECT_EQ(onScreen.exitCode, 0) << onScreen.output;
  EXPECT_EQ(onScreen.output.find(" node "), std::string::npos) << onScreen.output;
}

// Without HGEARS_COM2 the port is /dev/ttyS1: the line after the failure
// names the setting that chooses the caller's line instead.
TEST(SysopHints, ADefaultComLineThatCannotBeOpenedNamesItsVariable) {
  Board board;
  board.WriteUsers({board::User("JOHN DOE")});
  const std::string hint = "  HGEARS_COM2 is not set: set it to the caller's line (a device or fd:N).\n";
  ProgramRun run = board.HgearsRun({"GAP", "C:\\DOORS\\GAME"}, kStart);
  run.env.erase("HGEARS_COM2");
  auto unset = RunProgram(run);
  EXPECT_EQ(unset.exitCode, 0) << unset.output;
  const std::size_t failure = unset.output.find("  COM2 line /dev/ttyS1 cannot be opened: ");
  ASSERT_NE(failure, std::string::npos) << unset.output;
  EXPECT_EQ(unset.output.find(hint), unset.output.find('\n', failure) + 1) << unset.output;

  auto set = board.Hgears({"GAP", "C:\\DOORS\\GAME"}, kStart);  // HGEARS_COM2 names a missing device
  EXPECT_EQ(set.exitCode, 0) << set.output;
  EXPECT_NE(set.output.find("  COM2 line " + board.com2 + " cannot be opened: "), std::string::npos) << set.output;
  EXPECT_EQ(set.output.find("is not set"), std::string::npos) << set.output;
}

class NodeUser : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "the node's user is played through setpriv as root";
    board.WriteUsers({board::User("MARY SMITH"), board::User("JOHN DOE")});
    Own(board.dir.Path(), 0, 0, 0755);
    for (const std::string& directory : {board.dir / "GT", board.dir / "DOORS", board.dir / "DOORS/GAME"}) {
      Own(directory, 0, kBoardGroup, 0775);
    }
    for (const auto& entry : std::filesystem::directory_iterator(board.hostDir)) {
      Own(entry.path(), 0, kBoardGroup, 0660);
    }
  }
  Board board;
};

// The sysop's tools write USER.CTL; a node that may only read it looks the
// caller up all the same, in network mode under a read lock.
TEST_F(NodeUser, AUserBaseTheNodeMayOnlyReadServesTheLookup) {
  const std::string userBase = board.HostFile("USER.CTL");
  Own(userBase, 0, kBoardGroup, 0640);
  const std::string before = ReadFile(userBase);
  auto start = RunProgram(AsNode(board.HgearsRun({"GAP", "C:\\DOORS\\GAME"}, kStart)));
  ASSERT_EQ(start.exitCode, 0) << start.output;
  EXPECT_EQ(door_cycle::Lines(ReadFile(board.doorDir + "DOOR.SYS"))[9], "JOHN DOE");

  // Network mode: the user base of the LR directory, locked for reading.
  std::filesystem::create_directories(board.dir / "SHARED");
  Own(board.dir / "SHARED", 0, kBoardGroup, 0755);
  board.WriteUsers({board::User("JOHN DOE")}, board.dir / "SHARED/");
  Own(board.dir / "SHARED/USER.CTL", 0, kBoardGroup, 0640);
  board.WriteGtCnf({{"LR", board.dir / "SHARED"}});
  std::filesystem::remove(board.HostFile("hgears.ndx"));
  auto shared = RunProgram(AsNode(board.HgearsRun({"GAP", "C:\\DOORS\\GAME"}, kStart)));
  ASSERT_EQ(shared.exitCode, 0) << shared.output;
  EXPECT_EQ(ReadFile(board.HostFile("hgears.ndx")), std::string("\x01\0\0\0", 4));
  EXPECT_EQ(ReadFile(userBase), before);
}

// A door directory the node may not write in: the explanation names the
// user the run is and the directory.
TEST_F(NodeUser, ADoorDirectoryTheNodeMayNotWriteInNamesTheUser) {
  Own(board.doorDir, 0, 0, 0755);
  auto start = RunProgram(AsNode(board.HgearsRun({"GAP", "C:\\DOORS\\GAME"}, kStart)));
  EXPECT_EQ(start.exitCode, 5) << start.output;
  const std::string directory = board.doorDir.substr(0, board.doorDir.size() - 1);
  const std::string explained = "Runtime error 5 at create (C:\\DOORS\\GAME\\DOOR.SYS).\n"
                                "  access denied (Permission denied): " + board.doorDir + "DOOR.SYS (this run is ";
  const std::size_t at = start.output.find(explained);
  ASSERT_NE(at, std::string::npos) << start.output;
  // The ids by name where the machine has one ("user bbs (uid 1001)"), else by number.
  const std::string cause = start.output.substr(at + explained.size(), start.output.find('\n', at + explained.size()) -
                                                                        at - explained.size());
  EXPECT_NE(cause.find("uid 1001"), std::string::npos) << cause;
  EXPECT_NE(cause.find("gid 1001"), std::string::npos) << cause;
  EXPECT_EQ(cause.substr(cause.find(", which")), ", which may not write in " + directory + ")") << cause;
}

}  // namespace
