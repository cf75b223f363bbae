// A PCBoard door start whose USERS file cannot be created, run through the
// built program: the run stops with the DOS error, the files finished before
// the failure stay, and the door start is neither timed nor logged.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "support/board/host_builder.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace {

using testing_support::Exists;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// The host path of a file in `directory` whose name matches without regard to
// case (DOS names), or "" when there is none.
std::string FindFile(const std::string& directory, const std::string& lowerName) {
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    std::string name = entry.path().filename().string();
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (name == lowerName) return entry.path().string();
  }
  return "";
}

class PcboardDoorStart : public ::testing::Test {
 protected:
  PcboardDoorStart() {
    std::filesystem::create_directories(host);
    std::filesystem::create_directories(door);
    board::WriteGtCnf(host, board::StandardGtCnf());
    board::CallerLine caller;
    caller.baud = "LOCAL";  // no caller banner on a serial line
    board::WriteCallerFile(host, caller);
    board::WriteUserBase(host, {board::User("JOHN DOE")});
  }
  testing_support::ProgramResult Run(const std::string& doorType) {
    testing_support::ProgramRun run;
    run.command = {testing_support::HgearsBinary(), doorType, door};
    run.env = {{"GTPATH", host}, {"TERM", "dumb"}};
    run.workingDirectory = dir.Path().string();
    return testing_support::RunProgram(run);
  }
  TempDir dir;
  std::string host = dir / "GT" + "/";
  std::string door = dir / "DOOR" + "/";
};

TEST_F(PcboardDoorStart, CompleteRunIsTimedAndLogged) {
  const auto result = Run("12");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(ReadFile(door + "PCBOARD.SYS").size(), 128u);
  EXPECT_EQ(ReadFile(door + "USERS").size(), 512u);
  EXPECT_NE(FindFile(host, "hgeardor.tim"), "");
  const std::string log = FindFile(host, "hgeardor.log");
  ASSERT_NE(log, "");
  EXPECT_NE(ReadFile(log), "");
}

TEST_F(PcboardDoorStart, UsersThatCannotBeCreatedRecordsNoDoorStart) {
  std::filesystem::create_directories(door + "USERS");  // a directory where USERS goes
  WriteFile(door + "PCBOARD.DAT", "an earlier run's file\r\n");
  for (const char* doorType : {"12", "14"}) {
    const auto result = Run(doorType);
    EXPECT_EQ(result.exitCode, 5) << doorType << "\n" << result.output;
    EXPECT_NE(result.output.find("Runtime error 5 at"), std::string::npos) << result.output;
    ASSERT_TRUE(Exists(door + "PCBOARD.SYS")) << doorType;
    EXPECT_EQ(ReadFile(door + "PCBOARD.SYS").size(), 128u) << doorType;
    EXPECT_EQ(ReadFile(door + "PCBOARD.DAT"), "an earlier run's file\r\n") << doorType;
    EXPECT_EQ(FindFile(host, "hgeardor.tim"), "") << doorType;
    const std::string log = FindFile(host, "hgeardor.log");
    if (!log.empty()) {
      EXPECT_EQ(ReadFile(log), "") << doorType;
    }
  }
}

}  // namespace
