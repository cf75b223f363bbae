#pragma once
// A board whose nodes run as different users sharing group-writable
// directories, for the tests through the built programs: the board as a
// multi-user host keeps it, its users, and runs as one of them. Other users
// are played through setpriv, which needs root.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "door_cycle_support.h"

namespace shared_board {

using door_cycle::Board;
using testing_support::ProgramRun;
using testing_support::ReadFile;
using testing_support::RunProgram;
namespace fs = std::filesystem;

constexpr const char* kStart = "1991-12-21 14:05:09";
constexpr uid_t kNode = 1001;       // the node that runs the door start
constexpr uid_t kPlanter = 1002;    // another user who may write into the board's directories
constexpr uid_t kOtherNode = 1003;  // the node that wrote the files last
constexpr gid_t kBoardGroup = 2000;

// The run as `uid`, with a group of its own of that number and the board's.
// faketime starts as that user too: a clock it shares as root is closed to
// the program, whose libfaketime then makes one of its own on every start.
inline ProgramRun AsUser(ProgramRun run, uid_t uid) {
  if (!run.fakeTime.empty()) {
    const std::vector<std::string> faketime = testing_support::FaketimeCommand(run.fakeTime);
    run.command.insert(run.command.begin(), faketime.begin(), faketime.end());
    run.fakeTime.clear();
  }
  const std::string id = std::to_string(uid);
  run.command.insert(run.command.begin(), {"setpriv", "--reuid=" + id, "--regid=" + id,
                                           "--groups=" + std::to_string(kBoardGroup), "--"});
  return run;
}

inline void Own(const std::string& path, uid_t owner, gid_t group, mode_t mode) {
  ASSERT_EQ(::lchown(path.c_str(), owner, group), 0) << path;
  if (!fs::is_symlink(path)) {
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
  }
}

// A board as a multi-user host keeps it: the directories the sysop's (root's),
// writable by the board's group, every host file the group's.
class SharedBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "other users of the board are played through setpriv as root";
    board.WriteUsers({board::User("JOHN DOE")});
    Own(board.dir.Path(), 0, 0, 0755);
    for (const std::string& directory : {board.dir / "GT", board.dir / "DOORS", board.dir / "DOORS/GAME"}) {
      Own(directory, 0, kBoardGroup, 0775);
    }
    for (const auto& entry : fs::directory_iterator(board.hostDir)) Own(entry.path(), 0, kBoardGroup, 0660);
    fs::create_directories(board.dir / "home");
    Own(board.dir / "home", kNode, kNode, 0755);
  }

  // What a door start on an untouched board writes, as the program's own user.
  std::string CleanDoorSys() const {
    Board clean;
    clean.WriteUsers({board::User("JOHN DOE")});
    EXPECT_EQ(clean.Hgears({"GAP", "C:\\DOORS\\GAME"}, kStart).exitCode, 0);
    return ReadFile(clean.doorDir + "DOOR.SYS");
  }

  testing_support::ProgramResult StartAsNode(ProgramRun run) const { return RunProgram(AsUser(std::move(run), kNode)); }
  testing_support::ProgramResult StartAsNode() const { return StartAsNode(board.HgearsRun({"GAP", "C:\\DOORS\\GAME"}, kStart)); }

  void Plant(const std::string& destination, const std::string& name, uid_t owner) const {
    fs::create_symlink(destination, name);
    Own(name, owner, owner, 0);
  }

  static struct stat StatusOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
  }

  Board board;
};

}  // namespace shared_board
