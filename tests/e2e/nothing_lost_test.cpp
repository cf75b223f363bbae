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

// The logout's lines as the first attempt fixed them, at 14:17:40.
constexpr const char* kHostLogLine = "12-21 14:17   ; [Hatchgear]:  Door #1, 12 min";
// Later than that: a logout run again logs the first attempt's lines.
constexpr const char* kLater = "1991-12-21 15:30:00";

// A logout stopped by a fault keeps its timer, with the lines it was about to
// log noted after the start; run again once the fault is fixed, it logs each
// line once, as the first attempt made it. GT.LOG itself is created when
// missing, but every other fault of it stops the logout as before.
TEST(NothingLost, ALogoutStoppedByAFaultKeepsItsTimerAndLogsOnceWhenRunAgain) {
  struct Case {
    const char* fault;
    bool enhancedLog;
    int dosError;
    std::function<void(Board&)> force, fix;
  };
  const std::string log = "hgeardor.log";
  auto swapForDirectory = [](const std::string& path) {
    fs::rename(path, path + ".saved");
    fs::create_directory(path);
  };
  auto swapBack = [](const std::string& path) {
    fs::remove(path);
    fs::rename(path + ".saved", path);
  };
  const Case cases[] = {
      {"GT.LOG read-only", false, 5, [](Board& b) { fs::permissions(b.HostFile("GT.LOG"), fs::perms::owner_read); },
       [](Board& b) { fs::permissions(b.HostFile("GT.LOG"), fs::perms::owner_read | fs::perms::owner_write); }},
      {"GT.LOG a directory", false, 5, [&](Board& b) { swapForDirectory(b.HostFile("GT.LOG")); },
       [&](Board& b) { swapBack(b.HostFile("GT.LOG")); }},
      {"LO directory missing", false, 3,
       [](Board& b) {
         fs::create_directory(b.dir.Path() / "LOGS");
         b.WriteGtCnf({{"LO", b.dir / "LOGS"}});
         fs::remove_all(b.dir.Path() / "LOGS");
       },
       [](Board& b) {
         fs::create_directory(b.dir.Path() / "LOGS");
         WriteFile(b.dir / "LOGS/GT.LOG", "");
       }},
      {"door log a directory", true, 5, [&](Board& b) { swapForDirectory(b.HostFile(log)); },
       [&](Board& b) { swapBack(b.HostFile(log)); }},
      {"door log read-only", true, 5, [&](Board& b) { fs::permissions(b.HostFile(log), fs::perms::owner_read); },
       [&](Board& b) { fs::permissions(b.HostFile(log), fs::perms::owner_read | fs::perms::owner_write); }},
      // GT.LOG is written, the door log is not: run again, only the door log
      // gets its line.
      {"door log read-only after GT.LOG", false, 5,
       [&](Board& b) { fs::permissions(b.HostFile(log), fs::perms::owner_read); },
       [&](Board& b) { fs::permissions(b.HostFile(log), fs::perms::owner_read | fs::perms::owner_write); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    Board board;
    StartDoor(board, c.enhancedLog);
    if (!c.enhancedLog) WriteFile(board.HostFile("GT.LOG"), "12-21 14:05   ; JOHN DOE logged on\r\n");
    c.force(board);
    auto failed = board.Hgears({"/OUT:1"}, kLogout);
    EXPECT_EQ(failed.exitCode, c.dosError) << failed.output;
    EXPECT_TRUE(ReadFile(board.HostFile("hgeardor.tim")).starts_with("14\r\n5\r\nLOGOUT 1 12 "));

    c.fix(board);
    auto again = board.Hgears({"/OUT:1"}, kLater);
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_NE(again.output.find("    JOHN DOE: 12-21 14:17 - Door #1, 12 minutes\n"
                                "    An earlier logout of door #1 stopped: only its missing lines are logged.\n"),
              std::string::npos)
        << again.output;
    EXPECT_FALSE(Exists(board.HostFile("hgeardor.tim")));
    EXPECT_EQ(Lines(ReadFile(board.HostFile(log))), (std::vector<std::string>{kStartRecord, kLogoutRecord}));
    if (!c.enhancedLog) {
      const std::string hostLog = Exists(board.dir / "LOGS/GT.LOG") ? board.dir / "LOGS/GT.LOG" : board.HostFile("GT.LOG");
      const std::string before = hostLog == board.HostFile("GT.LOG") ? "12-21 14:05   ; JOHN DOE logged on\r\n" : "";
      EXPECT_EQ(ReadFile(hostLog), before + kHostLogLine + "\r\n");
    }
    // Run once more, the logout has ended: nothing is logged again.
    EXPECT_EQ(board.Hgears({"/OUT:1"}, kLater).exitCode, 1);
    EXPECT_EQ(Lines(ReadFile(board.HostFile(log))).size(), 2u);
  }
}

// A logout record that would pass the file-size limit is not begun: the log
// stays as it was and the timer keeps the logout for a run again. A piece
// of the record that an earlier version left torn is ended, run again once
// there is room, with the rest of its own record: one whole record. When
// another line came after the piece, the piece stays on its own (the
// reporter does not count it) and the whole record follows.
TEST(NothingLost, ALogoutRecordTornByAFullDiskIsCompletedWhenRunAgain) {
  for (const bool lineAfter : {false, true}) {
    SCOPED_TRACE(lineAfter ? "a line after the piece" : "the piece at the end");
    Board board;
    StartDoor(board, true);
    // Earlier records make the log longer than the timer file with its noted
    // lines, so that the limit tears the record and leaves the timer whole.
    std::string earlier;
    for (int n = 0; n < 10; ++n) earlier += std::string(kStartRecord) + "\r\n";
    const std::string log = earlier + ReadFile(board.HostFile("hgeardor.log"));
    WriteFile(board.HostFile("hgeardor.log"), log);
    board.fileSizeLimit = log.size() + 14;
    auto full = board.Hgears({"/OUT:1"}, kLogout);
    EXPECT_EQ(full.exitCode, 101) << full.output;
    EXPECT_NE(full.output.find("Runtime error 101 at write (" + board.HostFile("hgeardor.log") +
                               ").\n  disk write error (File too large): " + board.HostFile("hgeardor.log") + "\n"),
              std::string::npos)
        << full.output;
    ASSERT_EQ(ReadFile(board.HostFile("hgeardor.log")), log);
    ASSERT_TRUE(Exists(board.HostFile("hgeardor.tim")));
    const std::string piece = std::string(kLogoutRecord).substr(0, 14);
    WriteFile(board.HostFile("hgeardor.log"), log + piece);
    std::string expected = log;
    if (lineAfter) {
      WriteFile(board.HostFile("hgeardor.log"), log + piece + "\r\n" + kStartRecord + "\r\n");
      expected += piece + "\r\n" + kStartRecord + "\r\n";
    }

    board.fileSizeLimit = 0;
    auto again = board.Hgears({"/OUT:1"}, kLater);
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(ReadFile(board.HostFile("hgeardor.log")), expected + kLogoutRecord + "\r\n");
    EXPECT_FALSE(Exists(board.HostFile("hgeardor.tim")));

    // The reporter counts the door once, with its 12 minutes.
    const std::string bulletin = door_cycle::DoorBulletin(board, kLater);
    EXPECT_NE(bulletin.find("Game (12/1)"), std::string::npos) << bulletin;
  }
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
      {"a missing directory", "C:\\GT\\LOGS", false,
       [](const Board& b) { return b.dir / "GT/LOGS/GT.LOG" + " (no directory " + b.dir / "GT/LOGS" + ")"; }},
  };
  for (const Case& c : cases) {
    Board board;
    StartDoor(board, false);
    board.WriteGtCnf({{"LO", c.logDirectory}});
    if (c.mapMissing) board.env = {{"HGEARS_DRIVE_E", board.dir / "missing"}};
    auto logout = board.Hgears({"/OUT:1"}, kLogout);
    EXPECT_EQ(logout.exitCode, 3) << c.what;
    // The line after the explanation: the same logout, run again once the
    // fault is fixed, logs the minutes kept.
    EXPECT_NE(logout.output.find("Runtime error 3 at append (" + c.logDirectory + "\\GT.LOG).\n  path not found: " +
                                 c.explanation(board) + "\n  The minutes are kept in the door timer: once this is "
                                 "fixed, \"hgears /OUT:1\" run again logs them.\n"),
              std::string::npos)
        << c.what << "\n"
        << logout.output;
    // And so it does, once the LO line is mended.
    board.WriteGtCnf();
    board.env.clear();
    auto again = board.Hgears({"/OUT:1"}, kLater);
    EXPECT_EQ(again.exitCode, 0) << c.what << "\n" << again.output;
    EXPECT_NE(ReadFile(board.HostFile("GT.LOG")).find(kHostLogLine), std::string::npos) << c.what;
  }
}

TEST(NothingLost, AHostDirectoryOnADriveThatLeadsNowhereIsNamedAfterTheMessage) {
  Board board;
  board.env = {{"GTPATH", "D:\\GT"}};
  auto unmapped = board.Hgears({"GAP", "C:\\DOORS\\GAME"}, kStart);
  EXPECT_EQ(unmapped.exitCode, 1);
  EXPECT_EQ(testing_support::WithoutRunLine(unmapped.output),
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
  EXPECT_EQ(testing_support::WithoutRunLine(noPath.output), "Initializing...\n\nGTPATH is not SET.  SET GTPATH=<gt directory> before continuing.\n");
  EXPECT_EQ(noPath.errors, "\nGTPATH is not SET.  SET GTPATH=<gt directory> before continuing.\n");

  board.env.clear();
  board.WriteUsers({board::User("JOHN DOE")});
  auto start = board.Hgears({"GAP", "C:\\DOORS\\NONE"}, kStart);
  EXPECT_EQ(start.exitCode, 3);
  const std::string failure = "Runtime error 3 at create (C:\\DOORS\\NONE\\DOOR.SYS).\n  path not found: " +
                              board.dir / "DOORS/NONE/DOOR.SYS (no directory " + board.dir / "DOORS/NONE)\n";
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
