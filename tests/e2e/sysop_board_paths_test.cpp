// A board as a sysop lays it out on a Linux host: GTPATH in DOS form on a
// mapped drive C:, the host's files and directories in lower or mixed case,
// the door directory typed in lower case, a drop file left in lower case by an
// earlier tool. The built programs find every file, never add a twin, and show
// each path in the form it was given.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/board/host_builder.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramResult;
using testing_support::ProgramRun;
using testing_support::ReadFile;
using testing_support::RunProgram;
using testing_support::TempDir;
using testing_support::WriteFile;

std::vector<std::string> Names(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class SysopBoard : public ::testing::Test {
 protected:
  SysopBoard() {
    fs::create_directories(c / "gt" / "Bull");
    fs::create_directories(c / "doors" / "game");
    const std::string host = (c / "gt").string() + "/";
    auto cnf = board::StandardGtCnf();
    cnf.push_back({"DD", "C:\\gt\\bull"});
    board::WriteGtCnf(host, cnf);
    board::WriteCallerFile(host, {});
    board::WriteUserBase(host, {board::User("JOHN DOE")});
    board::WriteDoorList(host, {"1 [Moon_Miner] C:\\doors\\game"});
    fs::rename(c / "gt" / "GT.CNF", c / "gt" / "gt.cnf");
    fs::rename(c / "gt" / "GTUSER.BBS", c / "gt" / "gtuser.bbs");
    fs::rename(c / "gt" / "USER.CTL", c / "gt" / "User.Ctl");
    fs::rename(c / "gt" / "GTDDIR.BBS", c / "gt" / "gtddir.bbs");
  }

  // `program` with the parameters, GTPATH as given, run from C:\DOORS.
  ProgramResult Run(const std::string& program, std::vector<std::string> parameters, const std::string& gtpath,
                    const std::string& when) const {
    ProgramRun run;
    run.command = {program};
    run.command.insert(run.command.end(), parameters.begin(), parameters.end());
    run.env = {{"GTPATH", gtpath},
               {"HGEARS_DRIVE_C", c.string()},
               {"TERM", "dumb"},
               {"HGEARS_COM2", (dir.Path() / "no-modem").string()}};
    run.workingDirectory = (c / "doors").string();
    run.fakeTime = when;
    return RunProgram(run);
  }

  TempDir dir;
  fs::path c = dir.Path() / "c";
};

TEST_F(SysopBoard, DosFormNamesReachLowerCaseFilesAndKeepTheirForm) {
  WriteFile((c / "doors" / "game" / "door.sys").string(), "from the last caller\r\n");

  const ProgramResult start =
      Run(testing_support::HgearsBinary(), {"gap", "c:\\doors\\game"}, "C:\\gt", "1991-12-21 14:05:09");
  ASSERT_EQ(start.exitCode, 0) << start.output;
  EXPECT_EQ(Names(c / "doors" / "game"), std::vector<std::string>{"door.sys"});
  EXPECT_EQ(ReadFile((c / "doors" / "game" / "door.sys").string()).rfind("COM2:\r\n", 0), 0u);
  // The program's own files are created as it spells them, beside the host's.
  EXPECT_EQ(Names(c / "gt"), (std::vector<std::string>{"Bull", "User.Ctl", "gt.cnf", "gtddir.bbs", "gtuser.bbs",
                                                       "hgeardor.log", "hgeardor.tim", "hgears.cnf", "hgears.ndx"}));

  const ProgramResult logout = Run(testing_support::HgearsBinary(), {"/OUT:1"}, "C:\\gt", "1991-12-21 14:17:40");
  ASSERT_EQ(logout.exitCode, 0) << logout.output;
  const ProgramResult again = Run(testing_support::HgearsBinary(), {"/OUT:1"}, "C:\\gt", "1991-12-21 14:18:00");
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_NE(again.output.find("Unable to find C:\\gt\\hgeardor.tim"), std::string::npos) << again.output;

  const ProgramResult report = Run(testing_support::HgearlogBinary(), {"100"}, "C:\\gt\\", "1991-12-21 14:20:00");
  ASSERT_EQ(report.exitCode, 0) << report.output;
  EXPECT_NE(report.output.find("Writing ASCII bulletin:  C:\\gt\\bull\\100\n"), std::string::npos) << report.output;
  EXPECT_EQ(Names(c / "gt" / "Bull"), (std::vector<std::string>{"100", "100.CBS"}));
}

TEST_F(SysopBoard, HostFormPathsKeepTheirCaseAndSlash) {
  const std::string gt = (c / "gt").string();
  const ProgramResult start =
      Run(testing_support::HgearsBinary(), {"gap", (c / "doors" / "game").string()}, gt, "1991-12-21 14:05:09");
  ASSERT_EQ(start.exitCode, 0) << start.output;
  EXPECT_EQ(Names(c / "doors" / "game"), std::vector<std::string>{"DOOR.SYS"});

  fs::remove(c / "gt" / "hgeardor.tim");
  const ProgramResult logout = Run(testing_support::HgearsBinary(), {"/OUT:1"}, gt, "1991-12-21 14:17:40");
  EXPECT_EQ(logout.exitCode, 1);
  EXPECT_NE(logout.output.find("Unable to find " + gt + "/hgeardor.tim"), std::string::npos) << logout.output;
}

}  // namespace
