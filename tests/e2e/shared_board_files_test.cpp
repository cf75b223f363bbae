// A board whose nodes run as different users sharing group-writable
// directories, through the built programs: links planted by another user,
// names taken ahead for the temporaries, the group of a replaced file, the
// sysop's settings file and the case twins of a drop file. Other users are
// played through setpriv, which needs root.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <iomanip>
#include <map>
#include <set>
#include <sstream>

#include "shared_board_support.h"

namespace {

using namespace shared_board;
using door_cycle::Board;
using testing_support::Exists;
using testing_support::ProgramRun;
using testing_support::ReadFile;
using testing_support::RunProgram;
using testing_support::WriteFile;
namespace fs = std::filesystem;

// Another user of the group plants links at the names a door start replaces,
// to the node user's own files or to names that do not exist yet: the links
// are replaced, and what they point at is neither written nor created. The
// sysop's own link (the directory owner's) is still followed.
TEST_F(SharedBoard, LinksPlantedByAnotherUserAreReplacedNotFollowed) {
  const std::string expected = CleanDoorSys();
  const std::string victim = board.dir / "home/.bashrc";
  WriteFile(victim, "the node user's own\n");
  Own(victim, kNode, kNode, 0644);
  Plant(victim, board.doorDir + "DOOR.SYS", kPlanter);
  Plant(board.dir / "home/index", board.HostFile("hgears.ndx"), kPlanter);     // dangling
  Plant(board.dir / "home/timer", board.HostFile("hgeardor.tim"), kPlanter);   // dangling
  fs::remove(board.HostFile("hgears.cnf"));
  Plant(board.dir / "home/settings", board.HostFile("hgears.cnf"), kPlanter);  // dangling

  auto start = StartAsNode();
  ASSERT_EQ(start.exitCode, 0) << start.output;
  EXPECT_EQ(ReadFile(victim), "the node user's own\n");
  EXPECT_EQ((std::set<std::string>{".bashrc"}), [&] {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(board.dir / "home")) names.insert(entry.path().filename());
    return names;
  }());
  EXPECT_EQ(ReadFile(board.doorDir + "DOOR.SYS"), expected);
  for (const std::string& path : {board.doorDir + "DOOR.SYS", board.HostFile("hgears.ndx"),
                                  board.HostFile("hgeardor.tim"), board.HostFile("hgears.cnf")}) {
    const struct stat status = StatusOf(path);
    EXPECT_TRUE(S_ISREG(status.st_mode)) << path;
    EXPECT_EQ(status.st_uid, kNode) << path;
  }
  EXPECT_EQ(fs::file_size(board.HostFile("hgears.cnf")), 330u);

  // The sysop's link, owned by the door directory's owner, leads where the
  // sysop wants the drop file.
  const std::string shared = board.dir / "DOORS/DOOR.SYS";
  WriteFile(shared, "old");
  Own(shared, 0, kBoardGroup, 0664);
  fs::remove(board.doorDir + "DOOR.SYS");
  Plant(shared, board.doorDir + "DOOR.SYS", 0);
  ASSERT_EQ(StartAsNode().exitCode, 0);
  EXPECT_TRUE(fs::is_symlink(board.doorDir + "DOOR.SYS"));
  EXPECT_EQ(ReadFile(shared), expected);
}

// The nightly hgearlog, run as a node user, meets a link another user planted
// at a bulletin's name.
TEST_F(SharedBoard, ALinkPlantedAtABulletinIsReplaced) {
  fs::create_directories(board.dir / "GT/BULL");
  Own(board.dir / "GT/BULL", 0, kBoardGroup, 0775);
  board.WriteGtCnf({{"DD", "C:\\GT\\BULL"}});
  board::WriteDoorList(board.hostDir, {"1 [Moon_Miner] x"});
  WriteFile(board.HostFile("hgeardor.log"), "1 12 12 21 1991 6 14 17 40 JOHN DOE M\r\n");
  for (const char* name : {"GT.CNF", "GTDDIR.BBS", "hgeardor.log"}) Own(board.HostFile(name), 0, kBoardGroup, 0660);
  const std::string victim = board.dir / "home/.profile";
  WriteFile(victim, "the node user's own\n");
  Own(victim, kNode, kNode, 0644);
  Plant(victim, board.dir / "GT/BULL/100", kPlanter);
  Plant(board.dir / "home/ansi", board.dir / "GT/BULL/100.CBS", kPlanter);

  ProgramRun run = board.HgearsRun({}, kStart);
  run.command = {testing_support::HgearlogBinary(), "100"};
  auto report = StartAsNode(run);
  ASSERT_EQ(report.exitCode, 0) << report.output;
  EXPECT_EQ(ReadFile(victim), "the node user's own\n");
  EXPECT_FALSE(Exists(board.dir / "home/ansi"));
  EXPECT_TRUE(S_ISREG(StatusOf(board.dir / "GT/BULL/100").st_mode));
  EXPECT_NE(ReadFile(board.dir / "GT/BULL/100").find("Moon Miner"), std::string::npos);
  EXPECT_TRUE(S_ISREG(StatusOf(board.dir / "GT/BULL/100.CBS").st_mode));
}

// DOOR.SYS and the name index were last written by another node, owned by
// it and the board's group with mode 0660. After this node's door start they
// are this node's, but still the group's with the same mode, so the other
// node can read them again. Until a new file has that mode it is open to its
// writer alone, so no one opens it to read what is written next.
TEST_F(SharedBoard, AReplacedFileKeepsItsGroupAndModeForTheOtherNodes) {
  const std::string doorSys = board.doorDir + "DOOR.SYS";
  WriteFile(doorSys, "the previous caller's\r\n");
  WriteFile(board.HostFile("hgears.ndx"), std::string(4, '\0'));
  for (const std::string& path : {doorSys, board.HostFile("hgears.ndx")}) Own(path, kOtherNode, kBoardGroup, 0660);

  const std::string trace = board.dir / "trace";
  ProgramRun traced = AsUser(board.HgearsRun({"GAP", "C:\\DOORS\\GAME"}, kStart), kNode);
  traced.command.insert(traced.command.begin(), {"strace", "-f", "-qq", "-o", trace, "-e", "trace=openat"});
  auto start = RunProgram(traced);
  ASSERT_EQ(start.exitCode, 0) << start.output;
  const std::string calls = ReadFile(trace);
  fs::remove(trace);
  const std::size_t temporary = calls.find("\".DOOR.SYS.hg");
  ASSERT_NE(temporary, std::string::npos) << calls;
  EXPECT_NE(calls.substr(temporary, calls.find('\n', temporary) - temporary).find(", 0600)"), std::string::npos)
      << calls;
  for (const std::string& path : {doorSys, board.HostFile("hgears.ndx")}) {
    const struct stat status = StatusOf(path);
    EXPECT_EQ(status.st_uid, kNode) << path;
    EXPECT_EQ(status.st_gid, kBoardGroup) << path;
    EXPECT_EQ(status.st_mode & 07777, 0660u) << path;
  }
  ProgramRun read;
  read.command = {"cat", doorSys};
  auto byOtherNode = RunProgram(AsUser(read, kOtherNode));
  EXPECT_EQ(byOtherNode.exitCode, 0) << byOtherNode.output;
  EXPECT_EQ(byOtherNode.output, ReadFile(doorSys));
}

// A settings file this node may not read is the sysop's all the same: the
// run stops with the runtime error and says where, and the file stays.
TEST_F(SharedBoard, ASettingsFileTheNodeCannotReadStopsTheRunAndStays) {
  const std::string settings = board.HostFile("hgears.cnf");
  std::string record = ReadFile(settings);
  record[150] = 77;  // a security level of the sysop's
  WriteFile(settings, record);
  Own(settings, kOtherNode, kOtherNode, 0600);

  auto start = StartAsNode();
  EXPECT_EQ(start.exitCode, 5) << start.output;
  EXPECT_NE(start.output.find("Runtime error 5 at open (" + settings + ").\n  access denied (Permission denied): " +
                              settings + " (this run is "),
            std::string::npos)
      << start.output;
  EXPECT_EQ(ReadFile(settings), record);
  EXPECT_EQ(StatusOf(settings).st_uid, kOtherNode);
  EXPECT_FALSE(Exists(settings + ".bak"));
  EXPECT_FALSE(Exists(board.doorDir + "DOOR.SYS"));
}

// Seconds since the epoch of a local wall-clock time "YYYY-MM-DD hh:mm:ss",
// as the program under faketime takes it.
std::time_t LocalTime(const char* text) {
  std::tm parts{};
  std::istringstream(text) >> std::get_time(&parts, "%Y-%m-%d %H:%M:%S");
  parts.tm_isdst = -1;
  return std::mktime(&parts);
}

void SetModificationTime(const std::string& path, std::time_t when) {
  const timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// The number, among the getrandom calls of the process, of the first one
// whose bytes name a temporary, from a trace of the run; 0 when none shows.
int FirstRandomOfATemporary(const std::string& trace) {
  std::istringstream lines(trace);
  std::string line;
  std::map<std::string, int> calls;  // by process
  while (std::getline(lines, line)) {
    const std::string pid = line.substr(0, line.find(' '));
    if (line.find(" getrandom(") != std::string::npos) ++calls[pid];
    if (line.find(" openat(") != std::string::npos && line.find(".tmp\"") != std::string::npos) return calls[pid];
  }
  return 0;
}

// Another user takes ahead the name the kernel's random bytes give a
// temporary: strace hands the door start the same bytes as the name planted
// (none), and the start goes on with another name. Temporaries of other
// nodes whose clocks run behind ours, by minutes or hours, are left alone;
// one of a run killed two days ago goes.
TEST_F(SharedBoard, NamesTakenAheadForTheTemporariesNeitherBlockNorLoseAWrite) {
  const std::string expected = CleanDoorSys();
  const std::string trace = board.dir / "trace";
  ProgramRun dryRun = AsUser(board.HgearsRun({"GAP", "C:\\DOORS\\GAME"}, kStart), kNode);
  dryRun.command.insert(dryRun.command.begin(), {"strace", "-f", "-qq", "-o", trace, "-e", "trace=getrandom,openat"});
  ASSERT_EQ(RunProgram(dryRun).exitCode, 0);
  const int call = FirstRandomOfATemporary(ReadFile(trace));
  ASSERT_GT(call, 0) << ReadFile(trace);
  fs::remove(board.doorDir + "DOOR.SYS");

  // Zero bytes, as the strace'd getrandom leaves its buffer, name every
  // temporary ".NAME.hg0000000000000000.tmp".
  const std::string zeros = ".hg0000000000000000.tmp";
  const std::vector<std::string> planted = {board.doorDir + ".DOOR.SYS" + zeros,
                                            board.hostDir + ".hgears.ndx" + zeros,
                                            board.hostDir + ".hgeardor.tim" + zeros};
  for (const std::string& path : planted) {
    WriteFile(path, "planted");
    Own(path, kPlanter, kPlanter, 0644);
  }
  const std::time_t now = LocalTime(kStart);
  const std::string behind = board.doorDir + ".DOOR.SYS.hg0123456789abcdef.tmp";
  const std::string hoursBehind = board.doorDir + ".DOOR.SYS.hg1111111111111111.tmp";
  const std::string killed = board.doorDir + ".DOOR.SYS.hg2222222222222222.tmp";
  for (const auto& [path, age] : {std::pair{behind, 10 * 60}, {hoursBehind, 20 * 3600}, {killed, 48 * 3600}}) {
    WriteFile(path, "being written");
    Own(path, kOtherNode, kBoardGroup, 0660);
    SetModificationTime(path, now - age);
  }

  ProgramRun forced = AsUser(board.HgearsRun({"GAP", "C:\\DOORS\\GAME"}, kStart), kNode);
  forced.env["NO_FAKE_STAT"] = "1";  // the files' times as they are, not faketime's frozen one
  forced.command.insert(forced.command.begin(),
                        {"strace", "-f", "-qq", "-o", trace, "-e", "trace=getrandom,openat", "-e",
                         "inject=getrandom:retval=8:when=" + std::to_string(call)});
  auto start = RunProgram(forced);
  ASSERT_EQ(start.exitCode, 0) << start.output;
  const std::string log = ReadFile(trace);
  EXPECT_NE(log.find("(INJECTED)"), std::string::npos) << log;
  EXPECT_NE(log.find(zeros + "\", O_WRONLY|O_CREAT|O_EXCL"), std::string::npos) << log;
  EXPECT_NE(log.find("= -1 EEXIST"), std::string::npos) << log;
  EXPECT_EQ(ReadFile(board.doorDir + "DOOR.SYS"), expected);
  for (const std::string& path : planted) EXPECT_EQ(ReadFile(path), "planted") << path;
  EXPECT_TRUE(Exists(behind));
  EXPECT_TRUE(Exists(hoursBehind));
  EXPECT_FALSE(Exists(killed));

  // With no random bytes from the kernel the names come from the clocks and
  // the process, and the door start goes on past the names planted.
  fs::remove(board.doorDir + "DOOR.SYS");
  ProgramRun noRandom = AsUser(board.HgearsRun({"GAP", "C:\\DOORS\\GAME"}, kStart), kNode);
  noRandom.command.insert(noRandom.command.begin(),
                          {"strace", "-f", "-qq", "-o", "/dev/null", "-e", "inject=getrandom:error=ENOSYS"});
  auto withoutRandom = RunProgram(noRandom);
  ASSERT_EQ(withoutRandom.exitCode, 0) << withoutRandom.output;
  EXPECT_EQ(ReadFile(board.doorDir + "DOOR.SYS"), expected);
}

// A door directory holding the drop file in three letter cases keeps one:
// the previous caller's data is in no name a door on Linux may read.
TEST_F(SharedBoard, OneDropFileRemainsOfItsCaseTwins) {
  const std::string expected = CleanDoorSys();
  for (const char* name : {"DOOR.SYS", "door.sys", "Door.Sys"}) {
    WriteFile(board.doorDir + name, "the previous caller's\r\n");
    Own(board.doorDir + name, kOtherNode, kBoardGroup, 0660);
  }
  auto start = StartAsNode();
  ASSERT_EQ(start.exitCode, 0) << start.output;
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(board.doorDir)) names.insert(entry.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"DOOR.SYS"}));
  EXPECT_EQ(ReadFile(board.doorDir + "DOOR.SYS"), expected);
}

}  // namespace
