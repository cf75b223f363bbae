// The start-up of the built hgears: configuration errors, the help screen on a
// pipe and on a terminal, the host-version refusal, a door directory that does
// not exist.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/board/host_builder.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ProgramResult;
using testing_support::ProgramRun;
using testing_support::RunProgram;
using testing_support::TempDir;

// Runs the built hgears on a host directory that holds nothing but GT.CNF. Tests that need to get
// further write the caller file and user base themselves, and those about failures take something
// away before the run.
class HgearsStartup : public ::testing::Test {
 protected:
  HgearsStartup() {
    std::filesystem::create_directories(dir.Path() / "GT");
    // Has no trailing slash, unlike what the board helpers are given, so each use adds its own.
    hostDir = dir / "GT";
    board::WriteGtCnf(hostDir + "/", board::StandardGtCnf());
  }
  // With terminal set, the program's output goes to a terminal instead of a pipe, which decides
  // between the drawn screen and plain text.
  ProgramResult Run(std::vector<std::string> parameters, bool terminal = false) {
    ProgramRun run;
    run.command = {testing_support::HgearsBinary()};
    run.command.insert(run.command.end(), parameters.begin(), parameters.end());
    run.env = {{"GTPATH", hostDir}, {"HGEARS_DRIVE_C", dir.Path().string()}, {"TERM", "xterm"},
               {"LANG", "C.UTF-8"}};
    run.workingDirectory = dir.Path().string();
    run.terminal = terminal;
    return RunProgram(run);
  }
  TempDir dir;
  std::string hostDir;
};

TEST_F(HgearsStartup, HelpOnAPipeIsPlainText) {
  auto result = Run({"xyz"});
  EXPECT_EQ(result.exitCode, 1);
  // rfind with position 0 looks only at the very start, so this tests a prefix.
  EXPECT_EQ(testing_support::WithoutRunLine(result.output).rfind("Initializing...\n", 0), 0u);
  EXPECT_NE(result.output.find("\n             12 - PCBoard 12.X  (PCBOARD.SYS, PCBOARD.DAT, USERS)\n"),
            std::string::npos);
  EXPECT_NE(result.output.find("\n       WWIVGATE - Batch file for WWIV as a door     (GT-WWIV.BAT)\n"),
            std::string::npos);
  EXPECT_EQ(result.output.find('\x1b'), std::string::npos);  // no escape on a pipe
  // The message must be the last thing printed, directly after the last line of the door type
  // list, so that the list does not scroll it away.
  const std::string named = "(GT-WWIV.BAT)\nHGEARS: \"xyz\" is not one of the door types above.\n";
  EXPECT_EQ(result.output.substr(result.output.size() - named.size()), named);
}

TEST_F(HgearsStartup, HelpOnATerminalIsDrawnInColour) {
  auto result = Run({"xyz"}, true);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.output.find("\x1b["), std::string::npos);
  EXPECT_NE(result.output.find("\xE2\x96\x88"), std::string::npos);  // the logo's full block
  EXPECT_NE(result.output.find("WWIVGATE"), std::string::npos);
  // Only changed cells are sent, so after the help's scroll a row may go out
  // in pieces where it matches the row that stood there.
  EXPECT_NE(result.output.find("Batch file for WWIV"), std::string::npos);
}

TEST_F(HgearsStartup, MissingConfiguration) {
  {
    ProgramRun run;
    // Started without Run, which would set GTPATH.
    run.command = {testing_support::HgearsBinary(), "GAP", "C:\\DOORS"};
    auto result = RunProgram(run);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(testing_support::WithoutRunLine(result.output),
              "Initializing...\n\nGTPATH is not SET.  SET GTPATH=<gt directory> before continuing.\n");
  }
  std::filesystem::remove(hostDir + "/GT.CNF");
  auto result = Run({"GAP", "C:\\DOORS"});
  EXPECT_EQ(result.exitCode, 1);
  // The whole output is compared, so nothing may follow the two lines of the error.
  EXPECT_EQ(testing_support::WithoutRunLine(result.output),
            "Initializing...\nHatchgear ERROR:  Cannot access " + hostDir + "/gt.cnf\n"
            "  file not found: " + hostDir + "/gt.cnf\n");
}

TEST_F(HgearsStartup, DoorDirectoryThatDoesNotExistIsPathNotFound) {
  // Without a caller file the run would already stop with exit code 1, as the next test shows.
  // With caller and user in place it gets as far as creating the drop file, and the failure there
  // gives 3.
  board::WriteCallerFile(hostDir + "/", {});
  board::WriteUserBase(hostDir + "/", {board::User("JOHN DOE")});
  auto result = Run({"QBBS", "C:\\NO\\SUCH\\DIR"});
  EXPECT_EQ(result.exitCode, 3) << result.output;
  EXPECT_NE(result.output.find("Runtime error 3 at create (C:\\NO\\SUCH\\DIR\\DORINFO1.DEF)."),
            std::string::npos)
      << result.output;
  // A start that fails at the drop file leaves no record in the door log.
  EXPECT_FALSE(std::filesystem::exists(hostDir + "/hgeardor.log"));
}

// The door title ends on the box's border without a line end; the caller-file
// message that follows must not run on from it, at a door start or a logout.
TEST_F(HgearsStartup, MissingCallerFileMessageStartsItsOwnLine) {
  const std::string message = "Cannot open " + hostDir + "/GTUSER.BBS.  Exiting w/errorlevel 1\n";
  for (const auto& [type, title] : {std::pair{"GAP", "[GAP Communications]"}, {"/OUT:3", "[Door Logout]"}}) {
    auto result = Run({type, "C:\\DOORS"});
    EXPECT_EQ(result.exitCode, 1) << type;
    // Exactly one line end between title and message: none would run them together, two would
    // leave a blank line.
    EXPECT_NE(result.output.find(std::string(title) + "\n" + message), std::string::npos) << result.output;
  }
  auto drawn = Run({"GAP"}, true);
  EXPECT_EQ(drawn.exitCode, 1);
  // On a terminal a new line may be reached by moving the cursor, so the test asks only that the
  // message does not directly follow the title's bracket.
  EXPECT_EQ(drawn.output.find("]Cannot"), std::string::npos);
  EXPECT_NE(drawn.output.find("Cannot open "), std::string::npos);
}

TEST_F(HgearsStartup, WorkingDirectoryRemovedUnderTheRunIsAnIoErrorStop) {
  const std::string gone = dir / "gone";
  std::filesystem::create_directory(gone);
  ProgramRun run;
  // The directory has to vanish after the process has entered it, so a shell does both steps and
  // exec then puts hgears in its place, still in the removed directory. GTPATH is absolute, so the
  // configuration is found all the same.
  run.command = {"/bin/sh", "-c", "cd '" + gone + "' && rmdir '" + gone + "' && exec '" +
                                      testing_support::HgearsBinary() + "' GAP 'C:\\DOORS'"};
  run.env = {{"GTPATH", hostDir}, {"HGEARS_DRIVE_C", dir.Path().string()}, {"TERM", "dumb"}};
  auto result = RunProgram(run);
  EXPECT_EQ(result.exitCode, 3) << result.output;
  // The place is reported as "." and explained as the working directory, since its path can no
  // longer be looked up.
  EXPECT_NE(result.output.find("Runtime error 3 at open (.).\n"
                               "  path not found (No such file or directory): the working directory\n"),
            std::string::npos)
      << result.output;
}

}  // namespace
