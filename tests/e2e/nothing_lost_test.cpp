// Faults forced on a door start and a logout through the built hgears: the
// logout that stops keeps its timer and logs once when run again, a full disk
// keeps the old drop file whole and tears no later record, and every runtime
// error says what it means and where.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "door_cycle_support.h"

namespace {

using door_cycle::Board;
using door_cycle::Lines;
using testing_support::Exists;
using testing_support::ReadFile;
using testing_support::WriteFile;
namespace fs = std::filesystem;

constexpr const char* kStart = "1991-12-21 14:05:09";
constexpr const char* kLogout = "1991-12-21 14:17:40";
constexpr const char* kStartRecord = "I I 12 21 1991 6 14 5 9 JOHN DOE N";
constexpr const char* kLogoutRecord = "1 12 12 21 1991 6 14 17 40 JOHN DOE M";

std::set<std::string> Names(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename());
  return names;
}

// The board's caller starts door 1; `enhancedLog` off sends the logout to
// GT.LOG too.
void StartDoor(Board& board, bool enhancedLog) {
  auto settings = hgears::DefaultSettings();
  settings.enhancedLog = enhancedLog ? 1 : 0;
  board.WriteSettings(settings);
  board.WriteUsers({board::User("JOHN DOE")});
  auto start = board.Hgears({"GAP", "C:\\DOORS\\GAME"}, kStart);
  EXPECT_EQ(start.exitCode, 0) << start.output;
}

TEST(NothingLost, ALogoutStoppedByAFaultKeepsItsTimerAndLogsOnceWhenRunAgain) {
  struct Case {
    const char* fault;
    bool enhancedLog;
    int dosError;
    std::function<void(Board&)> force, fix;
  };
  const std::string log = "hgeardor.log";
  const Case cases[] = {
      {"GT.LOG missing", false, 2, [](Board&) {},
       [](Board& b) { WriteFile(b.HostFile("GT.LOG"), ""); }},
      {"door log a directory", true, 5,
       [&](Board& b) {
         fs::rename(b.HostFile(log), b.HostFile("saved.log"));
         fs::create_directory(b.HostFile(log));
       },
       [&](Board& b) {
         fs::remove(b.HostFile(log));
         fs::rename(b.HostFile("saved.log"), b.HostFile(log));
       }},
      {"door log read-only", true, 5, [&](Board& b) { fs::permissions(b.HostFile(log), fs::perms::owner_read); },
       [&](Board& b) { fs::permissions(b.HostFile(log), fs::perms::owner_read | fs::perms::owner_write); }},
  };
  for (const Case& c : cases) {
    Board board;
    StartDoor(board, c.enhancedLog);
    c.force(board);
    auto failed = board.Hgears({"/OUT:1"}, kLogout);
    EXPECT_EQ(failed.exitCode, c.dosError) << c.fault << "\n" << failed.output;
    EXPECT_EQ(ReadFile(board.HostFile("hgeardor.tim")), "14\r\n5\r\n") << c.fault;

    c.fix(board);
    auto again = board.Hgears({"/OUT:1"}, kLogout);
    ASSERT_EQ(again.exitCode, 0) << c.fault << "\n" << again.output;
    EXPECT_FALSE(Exists(board.HostFile("hgeardor.tim"))) << c.fault;
    EXPECT_EQ(Lines(ReadFile(board.HostFile(log))), (std::vector<std::string>{kStartRecord, kLogoutRecord}))
        << c.fault;
    if (!c.enhancedLog) {
      EXPECT_EQ(ReadFile(board.HostFile("GT.LOG")), "12-21 14:17   ; [Hatchgear]:  Door #1, 12 min\r\n");
    }
  }
}

TEST(NothingLost, ALogoutRecordTornByAFullDiskIsNotGluedToTheNextOne) {
  Board board;
  StartDoor(board, true);
  board.fileSizeLimit = 50;  // the door log holds 36 bytes; the logout record stops halfway
  auto full = board.Hgears({"/OUT:1"}, kLogout);
  EXPECT_EQ(full.exitCode, 101) << full.output;
  EXPECT_NE(full.output.find("Runtime error 101 at write (" + board.HostFile("hgeardor.log") +
                             ").\n  disk write error (File too large): " + board.HostFile("hgeardor.log") + "\n"),
            std::string::npos)
      << full.output;
  EXPECT_TRUE(Exists(board.HostFile("hgeardor.tim")));

  board.fileSizeLimit = 0;
  ASSERT_EQ(board.Hgears({"/OUT:1"}, kLogout).exitCode, 0);
  const auto lines = Lines(ReadFile(board.HostFile("hgeardor.log")));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], kStartRecord);
  EXPECT_EQ(lines[1], std::string(kLogoutRecord).substr(0, 14));  // the torn piece, on its own
  EXPECT_EQ(lines[2], kLogoutRecord);
  EXPECT_FALSE(Exists(board.HostFile("hgeardor.tim")));
}

TEST(NothingLost, AFullDiskKeepsTheOldDropFileWholeAndLeavesNoNewOne) {
  Board board;
  board.WriteUsers({board::User("JOHN DOE")});
  WriteFile(board.doorDir + "DOOR.SYS", "the previous caller's\r\n");
  WriteFile(board.HostFile("hgeardor.tim"), "9\r\n0\r\n");
  board.fileSizeLimit = 100;  // DOOR.SYS is longer
  auto start = board.Hgears({"GAP", "C:\\DOORS\\GAME"}, kStart);
  EXPECT_EQ(start.exitCode, 101) << start.output;
  EXPECT_NE(start.output.find("\nRuntime error 101 at write (C:\\DOORS\\GAME\\DOOR.SYS).\n"
                              "  disk write error (File too large): " +
                              board.doorDir + "DOOR.SYS\n"),
            std::string::npos)
      << start.output;
  EXPECT_EQ(ReadFile(board.doorDir + "DOOR.SYS"), "the previous caller's\r\n");
  EXPECT_EQ(Names(board.doorDir), (std::set<std::string>{"DOOR.SYS"}));
  EXPECT_EQ(ReadFile(board.HostFile("hgeardor.tim")), "9\r\n0\r\n");
}

TEST(NothingLost, RuntimeErrorsSayWhatTheyMeanAndWhereOnTheHost) {
  struct Case {
    const char* what;
    std::string logDirectory;  // GT.CNF LO
    bool mapMissing;           // HGEARS_DRIVE_E names a directory that is not there
    std::function<std::string(const Board&)> explanation;
  };
  const Case cases[] = {
      {"a drive no variable maps", "E:\\LOGS", false,
       [](const Board&) { return "drive E: is not mapped; set HGEARS_DRIVE_E to its host directory"; }},
      {"a drive mapped to nothing", "E:\\LOGS", true,
       [](const Board& b) {
         return "drive E: is mapped by HGEARS_DRIVE_E to " + b.dir / "missing" + ", which is not a directory";
       }},
      {"a missing directory", "C:\\GT\\LOGS", false, [](const Board& b) { return b.dir / "GT/LOGS/GT.LOG"; }},
  };
  for (const Case& c : cases) {
    Board board;
    StartDoor(board, false);
    board.WriteGtCnf({{"LO", c.logDirectory}});
    if (c.mapMissing) board.env = {{"HGEARS_DRIVE_E", board.dir / "missing"}};
    auto logout = board.Hgears({"/OUT:1"}, kLogout);
    EXPECT_EQ(logout.exitCode, 3) << c.what;
    EXPECT_NE(logout.output.find("Runtime error 3 at append (" + c.logDirectory + "\\GT.LOG).\n  path not found: " +
                                 c.explanation(board) + "\n"),
              std::string::npos)
        << c.what << "\n"
        << logout.output;
  }
}

TEST(NothingLost, AHostDirectoryOnADriveThatLeadsNowhereIsNamedAfterTheMessage) {
  Board board;
  board.env = {{"GTPATH", "D:\\GT"}};
  auto unmapped = board.Hgears({"GAP", "C:\\DOORS\\GAME"}, kStart);
  EXPECT_EQ(unmapped.exitCode, 1);
  EXPECT_EQ(unmapped.output,
            "Initializing...\nHatchgear ERROR:  Cannot access D:\\GT\\gt.cnf\n"
            "Drive D: is not mapped; set HGEARS_DRIVE_D to its host directory.\n");
  board.env["HGEARS_DRIVE_D"] = board.dir / "nowhere";
  auto nowhere = board.Hgears({"GAP", "C:\\DOORS\\GAME"}, kStart);
  EXPECT_EQ(nowhere.exitCode, 1);
  EXPECT_NE(nowhere.output.find("Cannot access D:\\GT\\gt.cnf\nDrive D: is mapped by HGEARS_DRIVE_D to " +
                                board.dir / "nowhere" + ", which is not a directory.\n"),
            std::string::npos)
      << nowhere.output;
}

TEST(NothingLost, FatalMessagesAlsoGoToStandardErrorOnceWhenOutputIsNoTerminal) {
  Board board;
  board.separateErrors = true;
  board.env = {{"GTPATH", ""}};
  auto noPath = board.Hgears({"GAP"}, kStart);
  EXPECT_EQ(noPath.exitCode, 1);
  EXPECT_EQ(noPath.output, "Initializing...\n\nGTPATH is not SET.  SET GTPATH=<gt directory> before continuing.\n");
  EXPECT_EQ(noPath.errors, "\nGTPATH is not SET.  SET GTPATH=<gt directory> before continuing.\n");

  board.env.clear();
  board.WriteUsers({board::User("JOHN DOE")});
  auto start = board.Hgears({"GAP", "C:\\DOORS\\NONE"}, kStart);
  EXPECT_EQ(start.exitCode, 3);
  const std::string failure = "Runtime error 3 at create (C:\\DOORS\\NONE\\DOOR.SYS).\n  path not found: " +
                              board.dir / "DOORS/NONE/DOOR.SYS\n";
  EXPECT_EQ(start.errors, failure);
  EXPECT_NE(start.output.find("\n" + failure), std::string::npos) << start.output;

  // Both on one pipe: the lines appear once.
  board.separateErrors = false;
  auto shared = board.Hgears({"GAP", "C:\\DOORS\\NONE"}, kStart);
  EXPECT_EQ(shared.output.find("Runtime error 3"), shared.output.rfind("Runtime error 3")) << shared.output;

  // A run that ends well writes nothing there.
  board.separateErrors = true;
  auto fine = board.Hgears({"GAP", "C:\\DOORS\\GAME"}, kStart);
  EXPECT_EQ(fine.exitCode, 0) << fine.output;
  EXPECT_EQ(fine.errors, "");
}

}  // namespace
