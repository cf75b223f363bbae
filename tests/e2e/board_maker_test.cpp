// The built board maker: its command line, its refusal of a directory that
// holds anything, and the board it makes, on which the built hgears and
// hgearlog run a door start, its logout and a bulletin.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/product.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace {

using testing_support::MkboardBinary;
using testing_support::ProgramResult;
using testing_support::ProgramRun;
using testing_support::ReadFile;
using testing_support::TempDir;
namespace fs = std::filesystem;

// Runs one command to its end and returns its exit code and output. An empty `workingDirectory`
// means the temporary directory, so relative names such as "a" or "new/board" on a command line
// land inside `dir` and are removed with it.
ProgramResult Start(const TempDir& dir, std::vector<std::string> command, std::map<std::string, std::string> env = {},
                    const std::string& workingDirectory = {}) {
  ProgramRun run;
  run.command = std::move(command);
  run.env = std::move(env);
  run.workingDirectory = workingDirectory.empty() ? dir.Path().string() : workingDirectory;
  // Keeps standard error out of `output`, so the tests can require an exact `output`, even an
  // empty one, and look for messages in `errors`.
  run.separateErrors = true;
  return testing_support::RunProgram(run);
}

TEST(BoardMaker, AnswersHelpAndVersionAndMakesNothing) {
  TempDir dir;
  for (const char* asked : {"--help", "-h"}) {
    auto help = Start(dir, {MkboardBinary(), asked});
    EXPECT_EQ(help.exitCode, 0);
    // `rfind` with position 0 can match only at the start, so this holds when the help begins with
    // the usage line.
    EXPECT_EQ(help.output.rfind("Usage: hgears-mkboard DIRECTORY ", 0), 0u) << help.output;
    EXPECT_NE(help.output.find("See hgears-mkboard(1)."), std::string::npos);
  }
  auto version = Start(dir, {MkboardBinary(), "--version"});
  EXPECT_EQ(version.output, "hgears-mkboard (Hatchgear) " + std::string(common::kVersion) + "\n");
  EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST(BoardMaker, AWrongCommandLineIsExitTwoWithTheUsage) {
  TempDir dir;
  // In turn: no directory, one too many, an unknown option and an empty name. A directory made for
  // "a" before "b" was noticed would fail the emptiness check below.
  const std::vector<std::vector<std::string>> commands = {
      {MkboardBinary()}, {MkboardBinary(), "a", "b"}, {MkboardBinary(), "--force"}, {MkboardBinary(), ""}};
  for (const auto& command : commands) {
    auto result = Start(dir, command);
    EXPECT_EQ(result.exitCode, 2) << command.size();
    EXPECT_EQ(result.output, "");
    // The leading line end requires the usage to start a line of its own after some other text.
    EXPECT_NE(result.errors.find("\nUsage: hgears-mkboard DIRECTORY"), std::string::npos) << result.errors;
  }
  EXPECT_TRUE(fs::is_empty(dir.Path()));
  // A directory named like an option goes after "--".
  EXPECT_EQ(Start(dir, {MkboardBinary(), "--", "--help"}).exitCode, 0);
  // This run does make a board, so it has to come after the check that the directory is still
  // empty.
  EXPECT_TRUE(fs::exists(dir.Path() / "--help" / "GT" / "GT.CNF"));
}

TEST(BoardMaker, RefusesAnythingButANewOrEmptyDirectoryAndChangesNothing) {
  TempDir dir;
  fs::create_directories(dir.Path() / "used" / "GT");
  testing_support::WriteFile(dir / "used/GT/GT.CNF", "CM 1\r\n");
  testing_support::WriteFile(dir / "afile", "mine");
  struct Case {
    std::string name;
    std::string reason;
  } cases[] = {{"used", "is not empty"}, {"afile", "exists and is not a directory"}};
  for (const Case& c : cases) {
    auto result = Start(dir, {MkboardBinary(), c.name});
    EXPECT_EQ(result.exitCode, 1) << c.name;
    // The command line gave a relative name, but the message is expected to show the path under
    // the temporary directory.
    EXPECT_EQ(result.errors, "hgears-mkboard: " + (dir / c.name) + " " + c.reason +
                                 "; nothing was changed. Name a new or empty directory.\n");
  }
  EXPECT_EQ(ReadFile(dir / "used/GT/GT.CNF"), "CM 1\r\n");
  EXPECT_EQ(ReadFile(dir / "afile"), "mine");
  // The four entries are used, used/GT, used/GT/GT.CNF and afile; a fifth would be something the
  // refused runs left behind.
  EXPECT_EQ(std::distance(fs::recursive_directory_iterator(dir.Path()), fs::recursive_directory_iterator()), 4);
}

TEST(BoardMaker, TheBoardRunsADoorStartItsLogoutAndABulletin) {
  TempDir dir;
  fs::create_directories(dir.Path() / "empty");
  // The first directory exists and is empty; for the second, neither "new" nor "board" exists, so
  // the parent has to be made too. A failed ASSERT leaves the whole test, so the second is then
  // not tried.
  for (const char* name : {"empty", "new/board"}) {
    auto made = Start(dir, {MkboardBinary(), name});
    ASSERT_EQ(made.exitCode, 0) << made.errors;
    const std::string board = dir / name;
    EXPECT_EQ(made.output, "hgears-mkboard: made a board in " + board + "; its host directory, for GTPATH, is " +
                               board + "/GT\n");
    for (const char* file : {"GT/GT.CNF", "GT/GTUSER.BBS", "GT/USER.CTL", "GT/GTDDIR.BBS", "GT/hgears.cnf",
                             "GT/GT.LOG"}) {
      EXPECT_TRUE(fs::is_regular_file(board + "/" + file)) << file;
    }
    EXPECT_TRUE(fs::is_directory(board + "/GT/BULL"));
    // The hello doors of the shipped examples, whose defaults count them as
    // doors 4 and 5.
    const std::string doorList = ReadFile(board + "/GT/GTDDIR.BBS");
    // One search string spans both entries, so they must be adjacent, in this order, and carry
    // this board's own path.
    EXPECT_NE(doorList.find("4 [Hello_Door] " + board + "/DOORS/HELLO\r\n5 [Hello_DOS_Door] " + board +
                            "/DOORS/HELLODOS\r\n"),
              std::string::npos)
        << doorList;
    for (const char* door : {"/DOORS/HELLO", "/DOORS/HELLODOS"}) EXPECT_TRUE(fs::is_directory(board + door));
    // Five whole user records of 176 bytes, 880 in all, with no partial one at the end.
    EXPECT_EQ(fs::file_size(board + "/GT/USER.CTL"), 5u * 176u);

    // The start, the logout and the bulletin share this environment, so all three work on the same
    // host directory.
    const std::map<std::string, std::string> env = {
        {"GTPATH", board + "/GT"}, {"TERM", "dumb"}, {"HGEARS_COM2", board + "/no-modem"}};
    auto start = Start(dir, {testing_support::HgearsBinary(), "GAP", board + "/DOORS/GAME"}, env, board);
    ASSERT_EQ(start.exitCode, 0) << start.output;
    const std::string doorSys = ReadFile(board + "/DOORS/GAME/DOOR.SYS");
    // Seven characters are "COM2:" and its line end, so the port must be the entire first line,
    // even though HGEARS_COM2 points at a path on the board.
    EXPECT_EQ(doorSys.substr(0, 7), "COM2:\r\n");
    EXPECT_NE(doorSys.find("\r\nJOHN DOE\r\nANYTOWN, USA\r\n"), std::string::npos) << doorSys;
    auto logout = Start(dir, {testing_support::HgearsBinary(), "/OUT:2"}, env, board);
    ASSERT_EQ(logout.exitCode, 0) << logout.output;
    EXPECT_NE(ReadFile(board + "/GT/GT.LOG").find("; [Hatchgear]:  Door #2, "), std::string::npos);
    auto bulletin = Start(dir, {testing_support::HgearlogBinary(), "100"}, env, board);
    ASSERT_EQ(bulletin.exitCode, 0) << bulletin.output;
    EXPECT_NE(ReadFile(board + "/GT/BULL/100").find("Moon Miner"), std::string::npos);
    EXPECT_TRUE(fs::exists(board + "/GT/BULL/100.CBS"));
  }
}

}  // namespace
