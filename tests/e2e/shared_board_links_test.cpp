// Another user of a shared board plants links where the node's runs read,
// write and append, and swaps them while a run opens them: through the built
// programs, nothing of the node user's own is written, read or removed
// through a link the link rule refuses, and a log holds one record per
// session whatever stops an append.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <thread>

#include "shared_board_support.h"

namespace {

using namespace shared_board;
using door_cycle::Lines;
using testing_support::Exists;
using testing_support::ProgramResult;
using testing_support::WriteFile;

constexpr const char* kLogout = "1991-12-21 14:17:40";
constexpr const char* kLater = "1991-12-21 15:30:00";

// What a link the rule refuses adds to a runtime error's explanation line.
std::string RefusalOf(const std::string& link, uid_t owner) {
  return link + " (a symbolic link owned by uid " + std::to_string(owner) +
         "; only links of this user or of the directory's owner are followed)";
}

// A shell loop another user runs beside the door starts, stopped when it goes.
class Swapper {
 public:
  Swapper(uid_t uid, const std::string& script) {
    // Made before the fork: the child of a parent with threads may not allocate.
    const std::string id = std::to_string(uid);
    const std::string reuid = "--reuid=" + id, regid = "--regid=" + id;
    const std::string groups = "--groups=" + std::to_string(kBoardGroup);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setpgid(0, 0);
      ::execlp("setpriv", "setpriv", reuid.c_str(), regid.c_str(), groups.c_str(), "--", "sh", "-c", script.c_str(),
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::setpgid(pid_, pid_);
  }
  Swapper(const Swapper&) = delete;
  Swapper& operator=(const Swapper&) = delete;
  ~Swapper() {
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
};

class SharedBoardLinks : public SharedBoard {
 protected:
  void SetUp() override {
    SharedBoard::SetUp();
    if (IsSkipped()) return;
    home = board.dir / "home/";
  }

  // A file of the node user's own in its home directory.
  std::string OwnFile(const std::string& name, const std::string& bytes, mode_t mode = 0600) const {
    const std::string path = home + name;
    WriteFile(path, bytes);
    Own(path, kNode, kNode, mode);
    return path;
  }

  // Every file under the node user's home directory and its bytes.
  std::map<std::string, std::string> HomeFiles() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(home)) {
      files[entry.path()] = entry.is_symlink() || !entry.is_regular_file() ? "?" : ReadFile(entry.path());
    }
    return files;
  }

  // The directory at `path` taken away by the planter and replaced by his
  // link to `destination`.
  void PlantDirectoryLink(const std::string& path, const std::string& destination) const {
    fs::rename(path, path + ".away");
    Plant(destination, path, kPlanter);
  }

  testing_support::ProgramResult Logout(const char* when = kLogout) const {
    return StartAsNode(board.HgearsRun({"/OUT:1"}, when));
  }

  std::string home;
};

// Item: a drop file written in place. The planter keeps swapping his own
// file, linked a second time at DOOR.SYS, for his link to the node user's
// file, and every open is held back so the swap falls between the look at
// the name and its open: what was opened decides, and the node user's file
// stays as it was.
TEST_F(SharedBoardLinks, AWriteInPlaceNeverFollowsALinkSwappedInWhileItOpens) {
  const std::string victim = OwnFile(".bashrc", "the node user's own\n", 0644);
  const std::string his = board.doorDir + "his";
  WriteFile(his, "his own\n");
  Own(his, kPlanter, kBoardGroup, 0666);
  Swapper swapper(kPlanter, "cd " + board.doorDir +
                                " && while :; do ln -f his .h && mv -f .h DOOR.SYS; ln -sfn " + victim +
                                " .l && mv -Tf .l DOOR.SYS; done");
  for (int run = 0; run < 2; ++run) {
    ProgramRun start = AsUser(board.HgearsRun({"GAP", "C:\\DOORS\\GAME"}, kStart), kNode);
    start.command.insert(start.command.begin(), {"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=openat",
                                                 "-e", "inject=openat:delay_enter=10000"});
    const ProgramResult result = RunProgram(start);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(ReadFile(victim), "the node user's own\n");
  }
}

// Item: a directory on the way is another user's link. The planter puts his
// link to the node user's own directory in place of the door directory, the
// host directory, the user-base directory and the bulletin directory: the
// run stops with the runtime error naming the link and its owner, and
// nothing of the node user's is written, read or removed; with lower-case
// names no case twin goes there either. The sysop's link (the door
// directory's parent's owner's) is still followed.
TEST_F(SharedBoardLinks, ADirectoryOnTheWayThatIsAnotherUsersLinkStopsTheRun) {
  fs::create_directories(board.dir / "GT/BULL");
  Own(board.dir / "GT/BULL", 0, kBoardGroup, 0775);
  fs::create_directories(board.dir / "USERS");
  Own(board.dir / "USERS", 0, kBoardGroup, 0775);
  board::WriteDoorList(board.hostDir, {"1 [Moon_Miner] x"});
  WriteFile(board.HostFile("hgeardor.log"), "1 12 12 21 1991 6 14 17 40 JOHN DOE M\r\n");
  for (const auto& entry : fs::directory_iterator(board.hostDir)) {
    if (entry.is_regular_file()) Own(entry.path(), 0, kBoardGroup, 0660);
  }
  // The node user's own copies of each directory.
  for (const char* name : {"game", "gt", "users", "bull"}) {
    fs::create_directories(home + name);
    Own(home + name, kNode, kNode, 0755);
  }
  OwnFile("game/DOOR.SYS", "the node user's DOOR.SYS\r\n");
  OwnFile("game/door.sys", "the node user's door.sys\r\n");
  for (const auto& entry : fs::directory_iterator(board.hostDir)) {
    if (entry.is_regular_file()) OwnFile("gt/" + entry.path().filename().string(), ReadFile(entry.path()));
  }
  OwnFile("users/USER.CTL", ReadFile(board.HostFile("USER.CTL")));
  OwnFile("bull/100", "the node user's bulletin\r\n");
  const auto before = HomeFiles();

  struct Case {
    const char* name;
    std::string directory, destination;
    std::vector<std::pair<std::string, std::string>> gtCnf;
    std::vector<std::string> command;
    std::map<std::string, std::string> env;
    std::string runtimeError;
  };
  const std::string doorSys = "C:\\DOORS\\GAME\\DOOR.SYS";
  const std::vector<Case> cases = {
      {"the door directory", board.dir / "DOORS/GAME", home + "game", {}, {}, {}, "5 at create (" + doorSys + ")"},
      {"the door directory, lower-case names",
       board.dir / "DOORS/GAME",
       home + "game",
       {},
       {},
       {{"HGEARS_NAMES", "lower"}},
       "5 at create (C:\\DOORS\\GAME\\door.sys)"},
      {"the host directory", board.dir / "GT", home + "gt", {}, {}, {}, "5 at open (" + board.HostFile("gt.cnf") + ")"},
      {"the user-base directory",
       board.dir / "USERS",
       home + "users",
       {{"LR", "C:\\USERS"}},
       {},
       {},
       "5 at open (C:\\USERS\\user.ctl)"},
      {"the bulletin directory",
       board.dir / "GT/BULL",
       home + "bull",
       {{"DD", "C:\\GT\\BULL"}},
       {testing_support::HgearlogBinary(), "100"},
       {},
       "5 at create (C:\\GT\\BULL\\100)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    board.WriteGtCnf(c.gtCnf);
    Own(board.HostFile("GT.CNF"), 0, kBoardGroup, 0660);
    PlantDirectoryLink(c.directory, c.destination);
    ProgramRun run = board.HgearsRun({"GAP", "C:\\DOORS\\GAME"}, kStart);
    if (!c.command.empty()) run.command = c.command;
    for (const auto& [name, value] : c.env) run.env[name] = value;
    const ProgramResult result = StartAsNode(run);
    EXPECT_EQ(result.exitCode, 5) << result.output;
    EXPECT_NE(result.output.find("Runtime error " + c.runtimeError + ".\n  access denied: " +
                                 RefusalOf(c.directory, kPlanter) + "\n"),
              std::string::npos)
        << result.output;
    EXPECT_EQ(HomeFiles(), before);
    fs::remove(c.directory);
    fs::rename(c.directory + ".away", c.directory);
  }

  // The sysop's own link at the door directory leads where the sysop wants.
  board.WriteGtCnf();
  Own(board.HostFile("GT.CNF"), 0, kBoardGroup, 0660);
  const std::string sysopsGame = board.dir / "DOORS/REAL";
  fs::create_directories(sysopsGame);
  Own(sysopsGame, 0, kBoardGroup, 0775);
  fs::remove_all(board.dir / "DOORS/GAME");
  Plant(sysopsGame, board.dir / "DOORS/GAME", 0);
  const ProgramResult followed = StartAsNode();
  EXPECT_EQ(followed.exitCode, 0) << followed.output;
  EXPECT_TRUE(Exists(sysopsGame + "/DOOR.SYS"));
}

// Item: with lower-case names only regular files go as the drop file's case
// twins: another user's link at a twin's name and a FIFO stay, and nothing
// is followed or removed through the link.
TEST_F(SharedBoardLinks, OnlyRegularFilesGoAsTheDropFilesCaseTwins) {
  const std::string expected = CleanDoorSys();
  const std::string victim = OwnFile("DOOR.SYS", "the node user's own\r\n");
  WriteFile(board.doorDir + "DOOR.SYS", "the previous caller's\r\n");
  Own(board.doorDir + "DOOR.SYS", kOtherNode, kBoardGroup, 0660);
  Plant(victim, board.doorDir + "Door.Sys", kPlanter);
  ASSERT_EQ(::mkfifo((board.doorDir + "DOOR.sys").c_str(), 0666), 0);
  Own(board.doorDir + "DOOR.sys", kPlanter, kPlanter, 0666);
  ProgramRun run = board.HgearsRun({"GAP", "C:\\DOORS\\GAME"}, kStart);
  run.env["HGEARS_NAMES"] = "lower";
  const ProgramResult result = StartAsNode(run);
  ASSERT_EQ(result.exitCode, 0) << result.output;
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(board.doorDir)) names.insert(entry.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"door.sys", "Door.Sys", "DOOR.sys"}));
  EXPECT_EQ(ReadFile(board.doorDir + "door.sys"), expected);
  EXPECT_EQ(ReadFile(victim), "the node user's own\r\n");
  EXPECT_TRUE(fs::is_symlink(board.doorDir + "Door.Sys"));
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(board.doorDir + "DOOR.sys")));
}

// Item: the files a run reads, each another user's link to a file of the
// node user's own that a run would read without fault. Nothing is read
// through the link: a name read counts as no file, and the run goes on as
// it goes on without one, or stops and says why.
TEST_F(SharedBoardLinks, ANameThatIsAnotherUsersLinkIsNotReadThrough) {
  const std::string secret = "XYZZY OF THE NODE USER";
  struct Case {
    const char* name;
    std::string link;
    std::string own;  // the node user's file the link leads to
    std::vector<std::string> parameters;
    int exitCode;
    std::string says;  // a line the run shows
    bool report = false;  // hgearlog's run with the parameters, not hgears's
  };
  const std::string userCtl = board.HostFile("USER.CTL");
  const std::vector<Case> cases = {
      {"the settings file", board.HostFile("hgears.cnf"), secret, {"GAP", "C:\\DOORS\\GAME"}, 0, "", false},
      {"the caller file",
       board.HostFile("GTUSER.BBS"),
       "M " + secret + "\r\n",
       {"GAP", "C:\\DOORS\\GAME"},
       1,
       "Cannot open " + board.HostFile("GTUSER.BBS") + ".  Exiting w/errorlevel 1",
       false},
      {"the user base",
       userCtl,
       ReadFile(userCtl),
       {"GAP", "C:\\DOORS\\GAME"},
       2,
       "Runtime error 2 at open (" + board.HostFile("user.ctl") + ").\n  file not found: " + RefusalOf(userCtl, kPlanter),
       false},
      {"GT.CNF",
       board.HostFile("GT.CNF"),
       ReadFile(board.HostFile("GT.CNF")),
       {"GAP", "C:\\DOORS\\GAME"},
       1,
       "ERROR:  Cannot access " + board.HostFile("gt.cnf") + "\n  file not found: " +
           RefusalOf(board.HostFile("GT.CNF"), kPlanter),
       false},
      {"the name index", board.HostFile("hgears.ndx"), std::string("\1\0\0\0", 4), {"GAP", "C:\\DOORS\\GAME"}, 0, "",
       false},
      {"the timer",
       board.HostFile("hgeardor.tim"),
       "14:05\r\n",
       {"/OUT:1"},
       1,
       "Unable to find " + board.HostFile("hgeardor.tim") + "; unable to log out door 1",
       false},
      {"the door list",
       board.HostFile("GTDDIR.BBS"),
       "1 [" + secret + "] x\r\n",
       {"100"},
       1,
       "ERROR:  Cannot access GTDDIR.BBS in either of these directories:",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string saved = board.dir / "saved";
    if (Exists(c.link)) fs::rename(c.link, saved);
    const std::string own = OwnFile("own", c.own);
    Plant(own, c.link, kPlanter);
    const auto before = HomeFiles();
    ProgramRun run = board.HgearsRun(c.parameters, kStart);
    if (c.report) {
      fs::create_directories(board.dir / "GT/BULL");
      board.WriteGtCnf({{"DD", "C:\\GT\\BULL"}});
      run.command.front() = testing_support::HgearlogBinary();
    }
    const ProgramResult result = StartAsNode(run);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    if (!c.says.empty()) {
      EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
    }
    EXPECT_EQ(result.output.find("XYZZY"), std::string::npos) << result.output;
    EXPECT_EQ(HomeFiles(), before);
    EXPECT_FALSE(Exists(board.HostFile("hgears.cnf.bak")));
    for (const auto& entry : fs::recursive_directory_iterator(board.dir.Path())) {
      if (!entry.is_symlink() && entry.is_regular_file() && !entry.path().string().starts_with(home)) {
        EXPECT_EQ(ReadFile(entry.path()).find("XYZZY"), std::string::npos) << entry.path();
      }
    }
    // A run that went on replaced the link with a file of its own.
    if (c.exitCode == 0 && c.link != board.HostFile("GTUSER.BBS")) {
      EXPECT_TRUE(S_ISREG(StatusOf(c.link).st_mode));
    }
    fs::remove(c.link);
    if (Exists(saved)) fs::rename(saved, c.link);
    fs::remove(own);
  }
}

// Item: a settings file too short to hold the settings is kept as .bak, open
// to no more users than the file: its owner, group and mode, whatever the
// .bak before it was (another user's, open to all, or his file linked a
// second time, which is not written through).
TEST_F(SharedBoardLinks, TheCopyOfAShortSettingsFileIsOpenToNoMoreUsersThanTheFile) {
  const std::string settings = board.HostFile("hgears.cnf");
  const std::string bak = settings + ".bak";
  const std::string his = board.hostDir + "his";
  struct Case {
    const char* name;
    mode_t mode;
    gid_t group;
    std::function<void()> plantBak;
  };
  const std::vector<Case> cases = {
      {"a file of the node's alone, no copy before", 0600, kNode, [] {}},
      {"the board's group, a copy open to all before", 0640, kBoardGroup,
       [&] {
         WriteFile(bak, "old copy");
         Own(bak, kPlanter, kPlanter, 0644);
       }},
      {"his file linked at the copy's name", 0600, kNode,
       [&] {
         WriteFile(his, "his own");
         Own(his, kPlanter, kPlanter, 0666);
         fs::create_hard_link(his, bak);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(bak);
    fs::remove(his);
    WriteFile(settings, "short");
    Own(settings, kNode, c.group, c.mode);
    c.plantBak();
    const ProgramResult result = StartAsNode();
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("kept as " + settings + ".bak"), std::string::npos) << result.output;
    EXPECT_EQ(ReadFile(bak), "short");
    const struct stat status = StatusOf(bak);
    EXPECT_EQ(status.st_mode & 07777, c.mode);
    EXPECT_EQ(status.st_uid, kNode);
    EXPECT_EQ(status.st_gid, c.group);
    EXPECT_EQ(status.st_nlink, 1u);
    if (Exists(his)) {
      EXPECT_EQ(ReadFile(his), "his own");
    }
  }
}

// Item: the door log and GT.LOG are another user's links to the node user's
// shell start file, and the caller's name is a command. The logout stops
// with the runtime error naming the link, the start file is as it was, and
// the timer keeps the door's minutes: once the sysop has put the log back,
// the logout run again logs the session once.
TEST_F(SharedBoardLinks, AnAppendThroughAnotherUsersLinkStopsAndTheLogoutRunsAgain) {
  for (const char* log : {"GT.LOG", "hgeardor.log"}) {
    SCOPED_TRACE(log);
    auto settings = hgears::DefaultSettings();
    settings.enhancedLog = 0;  // the logout goes to GT.LOG too
    board.WriteSettings(settings);
    Own(board.HostFile("hgears.cnf"), 0, kBoardGroup, 0660);
    board::CallerLine caller;
    caller.firstName = "$(touch${IFS}/tmp/OWN)";
    caller.lastName = ";";
    board.WriteCaller(caller);
    board.WriteUsers({board::User(caller.firstName)});
    for (const char* name : {"GTUSER.BBS", "USER.CTL"}) Own(board.HostFile(name), 0, kBoardGroup, 0660);
    for (const char* name : {"GT.LOG", "hgeardor.log", "hgeardor.tim"}) fs::remove(board.HostFile(name));
    ASSERT_EQ(StartAsNode().exitCode, 0);

    const std::string bashrc = OwnFile(".bashrc", "alias ll='ls -l'\n", 0644);
    const std::string path = board.HostFile(log);
    const std::string real = Exists(path) ? ReadFile(path) : "";
    fs::remove(path);
    Plant(bashrc, path, kPlanter);
    const ProgramResult stopped = Logout();
    EXPECT_EQ(stopped.exitCode, 5) << stopped.output;
    EXPECT_NE(stopped.output.find("Runtime error 5 at append (" + path + ").\n  access denied: " +
                                  RefusalOf(path, kPlanter) + "\n"),
              std::string::npos)
        << stopped.output;
    EXPECT_EQ(ReadFile(bashrc), "alias ll='ls -l'\n");
    ASSERT_TRUE(Exists(board.HostFile("hgeardor.tim")));

    fs::remove(path);
    WriteFile(path, real);
    Own(path, 0, kBoardGroup, 0660);
    const ProgramResult again = Logout(kLater);
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_FALSE(Exists(board.HostFile("hgeardor.tim")));
    EXPECT_EQ(Lines(ReadFile(board.HostFile("GT.LOG"))).size(), 1u) << ReadFile(board.HostFile("GT.LOG"));
    const auto records = Lines(ReadFile(board.HostFile("hgeardor.log")));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].substr(0, 2), "1 ");
  }
}

// Item: two nodes, each its own user and host directory, share one door log
// through the sysop's link. Node 1's logout record would pass its file-size
// limit and is not begun; node 2 logs out; node 1 runs its logout again:
// the log holds each session's record once, whole, and the bulletin counts
// two sessions.
TEST_F(SharedBoardLinks, ALogoutStoppedByTheSizeLimitLeavesNoTornRecordBetweenNodes) {
  Board second;
  second.WriteUsers({board::User("MARY SMITH")});
  board::CallerLine mary;
  mary.firstName = "MARY";
  mary.lastName = "SMITH";
  second.WriteCaller(mary);
  fs::path secondGt = second.dir.Path() / "GT";
  Own(second.dir.Path(), 0, 0, 0755);
  Own(secondGt, 0, kBoardGroup, 0775);
  for (const auto& entry : fs::directory_iterator(secondGt)) Own(entry.path(), 0, kBoardGroup, 0660);
  Own(second.dir.Path() / "DOORS", 0, kBoardGroup, 0775);
  Own(second.dir.Path() / "DOORS/GAME", 0, kBoardGroup, 0775);
  // The shared log, as the several-nodes example sets it up: the sysop's link.
  // Earlier records make the log longer than a timer with its noted lines,
  // so that the limit cuts the record and not the timer.
  const std::string shared = board.HostFile("hgeardor.log");
  std::string earlier;
  for (int n = 0; n < 10; ++n) earlier += "I I 12 21 1991 6 13 5 9 JOHN DOE N\r\n";
  WriteFile(shared, earlier);
  Own(shared, 0, kBoardGroup, 0660);
  Plant(shared, second.HostFile("hgeardor.log"), 0);

  auto asSecond = [&](std::vector<std::string> parameters, const char* when) {
    return RunProgram(AsUser(second.HgearsRun(std::move(parameters), when), kOtherNode));
  };
  ASSERT_EQ(StartAsNode().exitCode, 0);
  ASSERT_EQ(asSecond({"GAP", "C:\\DOORS\\GAME"}, kStart).exitCode, 0);
  const std::string started = ReadFile(shared);
  ASSERT_EQ(Lines(started).size(), 12u) << started;

  // The limit falls after the ninth number of node 1's record.
  ProgramRun limited = board.HgearsRun({"/OUT:1"}, kLogout);
  limited.fileSizeLimit = started.size() + std::string("1 12 12 21 1991 6 14 17 40 JO").size();
  const ProgramResult cut = StartAsNode(limited);
  EXPECT_EQ(cut.exitCode, 101) << cut.output;
  EXPECT_EQ(ReadFile(shared), started);
  ASSERT_EQ(asSecond({"/OUT:1"}, kLogout).exitCode, 0);
  ASSERT_EQ(Logout(kLater).exitCode, 0);
  const auto records = Lines(ReadFile(shared));
  ASSERT_EQ(records.size(), 14u) << ReadFile(shared);
  EXPECT_EQ(records[12], "1 12 12 21 1991 6 14 17 40 MARY SMITH M");
  EXPECT_EQ(records[13], "1 12 12 21 1991 6 14 17 40 JOHN DOE M");

  fs::create_directories(board.dir / "GT/BULL");
  board.WriteGtCnf({{"DD", "C:\\GT\\BULL"}});
  board::WriteDoorList(board.hostDir, {"1 [Game] x"});
  ProgramRun report = board.HgearsRun({}, kLater);
  report.command = {testing_support::HgearlogBinary(), "100"};
  ASSERT_EQ(RunProgram(report).exitCode, 0);
  EXPECT_NE(ReadFile(board.dir / "GT/BULL/100").find("Game (24/2)"), std::string::npos)
      << ReadFile(board.dir / "GT/BULL/100");
}

// An append waits while another run holds the log's lock, and goes on once
// it is free.
TEST_F(SharedBoardLinks, AnAppendWaitsForTheLockOfAnotherRunsAppend) {
  ASSERT_EQ(StartAsNode().exitCode, 0);
  const std::string log = board.HostFile("hgeardor.log");
  const int fd = ::open(log.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = off_t{1} << 62;
  lock.l_len = 1;
  ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
  std::thread release([fd] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ::close(fd);
  });
  const auto begun = std::chrono::steady_clock::now();
  const ProgramResult result = Logout();
  const auto waited = std::chrono::steady_clock::now() - begun;
  release.join();
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_GE(waited, std::chrono::milliseconds(1400));
  EXPECT_EQ(Lines(ReadFile(log)).size(), 2u);
}

// The door starts while the planter keeps swapping a link and a hard link at
// the drop file, the door directory and the settings file, to the node
// user's own files and directory: every run succeeds or stops with a
// runtime error, and every file of the node user stays as it was.
// HGEARS_SWAP_STARTS sets how many starts (for a long run by hand).
TEST_F(SharedBoardLinks, DoorStartsAmidSwappedLinksLeaveTheNodeUsersFilesAlone) {
  const char* count = std::getenv("HGEARS_SWAP_STARTS");
  const int starts = count != nullptr ? std::atoi(count) : 60;
  fs::create_directories(home + "game");
  Own(home + "game", kNode, kNode, 0755);
  const std::string victim = OwnFile(".bashrc", "the node user's own\n", 0644);
  OwnFile("game/DOOR.SYS", "the node user's DOOR.SYS\r\n");
  OwnFile("game/door.sys", "the node user's door.sys\r\n");
  OwnFile("settings", "XYZZY SETTINGS");
  const auto before = HomeFiles();
  const std::string his = board.dir / "DOORS/his";
  WriteFile(his, "his own\n");
  Own(his, kPlanter, kBoardGroup, 0666);
  const std::string game = board.dir / "DOORS/GAME";
  const std::string script =
      "cd " + board.dir.Path().string() +
      " && while :; do"
      " ln -f DOORS/his DOORS/GAME/.h; mv -f DOORS/GAME/.h DOORS/GAME/DOOR.SYS;"
      " ln -sfn " + victim + " DOORS/GAME/.l; mv -Tf DOORS/GAME/.l DOORS/GAME/DOOR.SYS;"
      " ln -f DOORS/his GT/.h; mv -f GT/.h GT/hgears.cnf;"
      " ln -sfn " + home + "settings GT/.l; mv -Tf GT/.l GT/hgears.cnf;"
      " mv -T DOORS/GAME DOORS/GAME.away && ln -sfn " + home + "game DOORS/GAME;"
      " rm -f DOORS/GAME; mv -T DOORS/GAME.away DOORS/GAME;"
      " done 2>/dev/null";
  std::map<int, int> exitCodes;
  {
    Swapper swapper(kPlanter, script);
    for (int run = 0; run < starts; ++run) {
      ProgramRun start = board.HgearsRun({"GAP", "C:\\DOORS\\GAME"}, kStart);
      if (run % 2 == 1) start.env["HGEARS_NAMES"] = "lower";
      const ProgramResult result = StartAsNode(start);
      ++exitCodes[result.exitCode];
      EXPECT_EQ(result.output.find("XYZZY"), std::string::npos) << result.output;
    }
  }
  // Most starts meet one of the planted links or a directory that is away
  // for a moment; what counts is what they leave.
  EXPECT_GT(exitCodes[0], 0);
  for (const auto& [code, times] : exitCodes) std::cout << "exit code " << code << ": " << times << " starts\n";
  EXPECT_EQ(HomeFiles(), before);
  for (const auto& entry : fs::recursive_directory_iterator(board.dir.Path())) {
    if (!entry.is_symlink() && entry.is_regular_file() && !entry.path().string().starts_with(home)) {
      EXPECT_EQ(ReadFile(entry.path()).find("XYZZY"), std::string::npos) << entry.path();
    }
  }
}

}  // namespace
