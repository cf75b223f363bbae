// Names that hold no regular file, through the built programs: a FIFO or a
// device at a drop-file or bulletin name, or in place of one of the host's
// files or the programs' own, ends the run with runtime error 5 and a line
// that names what is there, and never makes the run wait. A caller file of
// gigabytes is read no further than its first line, and a settings file too
// short to read is kept before it is made anew.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "door_cycle_support.h"

namespace {

using door_cycle::Board;
using testing_support::Exists;
using testing_support::ProgramResult;
using testing_support::ProgramRun;
using testing_support::ReadFile;
using testing_support::RunProgram;
using testing_support::WriteFile;
namespace fs = std::filesystem;

constexpr const char* kStart = "1991-12-21 14:05:09";
constexpr const char* kLogout = "1991-12-21 14:17:40";
// Long enough for any run here; a run that waited for ever ends with 124.
constexpr int kNoHangSeconds = 30;

enum class Kind { kFifo, kZero };

// `path` becomes a FIFO no one reads or writes, or a link to /dev/zero,
// which never ends.
void MakeOdd(const std::string& path, Kind kind) {
  fs::remove(path);
  if (kind == Kind::kFifo) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0) << path;
  } else {
    fs::create_symlink("/dev/zero", path);
  }
}

std::string KindText(Kind kind) { return kind == Kind::kFifo ? "(a FIFO)" : "(a character device)"; }

ProgramResult Hgearlog(const Board& board) {
  ProgramRun run = board.HgearsRun({}, kStart);
  run.command = {testing_support::HgearlogBinary(), "100"};
  run.timeoutSeconds = kNoHangSeconds;
  return RunProgram(run);
}

TEST(OddHostFiles, AFifoOrADeviceInPlaceOfAFileEndsTheRunWithoutWaiting) {
  struct Case {
    const char* name;     // as the board's files are named on the host
    const char* spelled;  // as the program names it in the runtime error
    Kind kind;
    const char* run;  // "start", "logout" or "report"
    const char* operation;
  };
  const Case cases[] = {
      {"GTUSER.BBS", "gtuser.bbs", Kind::kFifo, "start", "open"},
      {"GTUSER.BBS", "gtuser.bbs", Kind::kZero, "start", "open"},
      {"USER.CTL", "user.ctl", Kind::kFifo, "start", "open"},
      {"USER.CTL", "user.ctl", Kind::kZero, "start", "open"},
      {"GT.CNF", "gt.cnf", Kind::kFifo, "start", "open"},
      {"hgears.cnf", "hgears.cnf", Kind::kFifo, "start", "open"},
      {"hgears.cnf", "hgears.cnf", Kind::kZero, "start", "open"},
      {"hgears.ndx", "hgears.ndx", Kind::kFifo, "start", "open"},
      {"hgears.ndx", "hgears.ndx", Kind::kZero, "start", "open"},
      {"hgeardor.log", "hgeardor.log", Kind::kFifo, "start", "append"},
      {"hgeardor.log", "hgeardor.log", Kind::kZero, "start", "append"},
      {"hgeardor.tim", "hgeardor.tim", Kind::kFifo, "logout", "open"},
      {"hgeardor.tim", "hgeardor.tim", Kind::kZero, "logout", "open"},
      {"GT.LOG", "GT.LOG", Kind::kFifo, "logout", "append"},
      {"GT.LOG", "GT.LOG", Kind::kZero, "logout", "append"},
      {"GT.CNF", "gt.cnf", Kind::kZero, "report", "open"},
      {"GTDDIR.BBS", "GTDDIR.BBS", Kind::kFifo, "report", "open"},
      {"hgeardor.log", "hgeardor.log", Kind::kFifo, "report", "open"},
      {"hgeardor.log", "hgeardor.log", Kind::kZero, "report", "open"},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.name) + " " + KindText(c.kind) + " at a " + c.run;
    Board board;
    board.WriteUsers({board::User("JOHN DOE")});
    auto settings = hgears::DefaultSettings();
    settings.enhancedLog = 0;  // a logout appends to GT.LOG
    board.WriteSettings(settings);
    board::WriteDoorList(board.hostDir, {"1 [Moon_Miner] x"});
    WriteFile(board.HostFile("hgeardor.log"), "I I 12 21 1991 6 14 5 9 JOHN DOE N\r\n");
    WriteFile(board.HostFile("hgeardor.tim"), "14\r\n5\r\n");
    WriteFile(board.HostFile("GT.LOG"), "");
    MakeOdd(board.HostFile(c.name), c.kind);

    ProgramResult result;
    if (std::string(c.run) == "report") {
      result = Hgearlog(board);
    } else {
      ProgramRun run = std::string(c.run) == "start" ? board.HgearsRun({"GAP", "C:\\DOORS\\GAME"}, kStart)
                                                     : board.HgearsRun({"/OUT:1"}, kLogout);
      run.timeoutSeconds = kNoHangSeconds;
      result = RunProgram(run);
    }
    EXPECT_EQ(result.exitCode, 5) << what << "\n" << result.output;
    EXPECT_NE(result.output.find("Runtime error 5 at " + std::string(c.operation) + " (" + board.hostDir +
                                 c.spelled + ").\n  access denied: " + board.HostFile(c.name) + " " +
                                 KindText(c.kind) + "\n"),
              std::string::npos)
        << what << "\n"
        << result.output;
    // A logout stopped keeps its timer, to run again once the file is mended.
    if (std::string(c.run) == "logout") {
      EXPECT_TRUE(Exists(board.HostFile("hgeardor.tim"))) << what;
    }
  }
}

// A FIFO at a name that is written takes the bytes only when someone reads
// it; with no reader the run ends at once instead of waiting for one.
TEST(OddHostFiles, AFifoNoOneReadsAtADropFileOrBulletinNameEndsTheRun) {
  Board board;
  board.WriteUsers({board::User("JOHN DOE")});
  MakeOdd(board.doorDir + "DOOR.SYS", Kind::kFifo);
  ProgramRun run = board.HgearsRun({"GAP", "C:\\DOORS\\GAME"}, kStart);
  run.timeoutSeconds = kNoHangSeconds;
  ProgramResult start = RunProgram(run);
  EXPECT_EQ(start.exitCode, 5) << start.output;
  EXPECT_NE(start.output.find("Runtime error 5 at create (C:\\DOORS\\GAME\\DOOR.SYS).\n"
                              "  access denied (No such device or address): " +
                              board.doorDir + "DOOR.SYS (a FIFO)\n"),
            std::string::npos)
      << start.output;
  EXPECT_FALSE(Exists(board.HostFile("hgeardor.tim")));

  fs::create_directories(board.dir / "GT/BULL");
  board.WriteGtCnf({{"DD", "C:\\GT\\BULL"}});
  board::WriteDoorList(board.hostDir, {"1 [Moon_Miner] x"});
  WriteFile(board.HostFile("hgeardor.log"), "1 12 12 21 1991 6 14 17 40 JOHN DOE M\r\n");
  MakeOdd(board.dir / "GT/BULL/100", Kind::kFifo);
  ProgramResult report = Hgearlog(board);
  EXPECT_EQ(report.exitCode, 5) << report.output;
  EXPECT_NE(report.output.find("Runtime error 5 at create (C:\\GT\\BULL\\100).\n"
                               "  access denied (No such device or address): " +
                               board.dir / "GT/BULL/100 (a FIFO)\n"),
            std::string::npos)
      << report.output;
}

// A caller file of 4 GB (sparse, no line end) is read in one read of its
// first line: strace fails every later read of it, and the door start runs
// as it does on the first line alone.
TEST(OddHostFiles, ACallerFileOfGigabytesIsReadNoFurtherThanItsFirstLine) {
  auto runWith = [](const std::string& callerFile, bool huge) {
    Board board;
    board.WriteUsers({board::User("JOHN DOE")});
    fs::remove(board.HostFile("GTUSER.BBS"));
    WriteFile(board.HostFile("GTUSER.BBS"), callerFile);
    if (huge) fs::resize_file(board.HostFile("GTUSER.BBS"), 4ULL << 30);
    ProgramRun run = board.HgearsRun({"GAP", "C:\\DOORS\\GAME"}, kStart);
    run.command.insert(run.command.begin(), {"strace", "-qq", "-o", "/dev/null", "-P", board.HostFile("GTUSER.BBS"),
                                             "-e", "trace=read", "-e", "inject=read:error=EIO:when=2+"});
    run.timeoutSeconds = kNoHangSeconds;
    ProgramResult result = RunProgram(run);
    std::string output = result.output;
    // The board's own place differs from run to run.
    for (std::size_t at; (at = output.find(board.dir.Path().string())) != std::string::npos;) {
      output.replace(at, board.dir.Path().string().size(), "BOARD");
    }
    return std::pair{result.exitCode, output};
  };
  const std::string firstLine = board::CallerLine{}.Text();
  const auto [hugeCode, hugeOutput] = runWith(firstLine.substr(0, firstLine.size() - 2) + std::string(300, ' '), true);
  const auto [shortCode, shortOutput] = runWith(firstLine.substr(0, firstLine.size() - 2) + std::string(300, ' '), false);
  EXPECT_NE(hugeCode, 100) << hugeOutput;
  EXPECT_EQ(hugeCode, shortCode) << hugeOutput;
  EXPECT_EQ(hugeOutput, shortOutput);
}

// A settings file too short to read is made anew with the defaults, as
// always, but the sysop's bytes are first kept as hgears.cnf.bak, in place of
// an earlier copy, and the console says so.
TEST(OddHostFiles, ASettingsFileTooShortToReadIsKeptAsBakAndMadeAnew) {
  Board board;
  board.WriteUsers({board::User("JOHN DOE")});
  const std::string settings = board.HostFile("hgears.cnf");
  const std::string defaults = ReadFile(settings);
  const std::string shortFile = defaults.substr(0, 100);
  WriteFile(settings, shortFile);
  WriteFile(settings + ".bak", "an earlier copy");
  ProgramResult start = board.Hgears({"GAP", "C:\\DOORS\\GAME"}, kStart);
  ASSERT_EQ(start.exitCode, 0) << start.output;
  EXPECT_EQ(ReadFile(settings), defaults);
  EXPECT_EQ(ReadFile(settings + ".bak"), shortFile);
  EXPECT_NE(start.output.find("Initializing...\nHGEARS: " + settings +
                              " is too short to hold the settings (100 of 330 bytes);\n        kept as " + settings +
                              ".bak and made anew with the defaults.\n"),
            std::string::npos)
      << start.output;
}

}  // namespace
