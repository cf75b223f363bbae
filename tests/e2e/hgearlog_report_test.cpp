// The built hgearlog on a board whose host directory and bulletins lie on a
// mapped drive C:: both bulletins byte for byte, a second run, the failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "logrep/report_fixture.h"
#include "support/board/host_builder.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ProgramResult;
using testing_support::ProgramRun;
using testing_support::ReadFile;
using testing_support::RunProgram;
using testing_support::WriteFile;

// Each test gets a new board: GT under the temporary directory is the host directory, GT/BULL
// takes the bulletins, and the temporary directory itself is drive C:. Tests change single files
// of this working set-up before they run the program.
class HgearlogReport : public ::testing::Test {
 protected:
  HgearlogReport() {
    std::filesystem::create_directories(dir.Path() / "GT" / "BULL");
    auto cnf = board::StandardGtCnf();
    cnf.push_back({"DD", "C:\\GT\\BULL"});
    // GT/DOORS is not created here: the door list lies in the host directory and is found there.
    // The BB directory matters once that list is gone, as in the last test.
    cnf.push_back({"BB", "C:\\GT\\DOORS\\"});
    board::WriteGtCnf(host, cnf);
    board::WriteDoorList(host, report_fixture::kDoorList);
    WriteFile(host + "hgeardor.log", report_fixture::kDoorLog);
  }

  // Builds the run without starting it, so a test can still change the working directory or set a
  // file size limit. The frozen clock makes two runs over the same log comparable byte for byte.
  ProgramRun Command(std::vector<std::string> parameters = {"100"}) const {
    ProgramRun run;
    run.command = {testing_support::HgearlogBinary()};
    run.command.insert(run.command.end(), parameters.begin(), parameters.end());
    run.env = {{"GTPATH", "C:\\GT"}, {"HGEARS_DRIVE_C", dir.Path().string()}, {"TERM", "xterm"}};
    run.workingDirectory = dir.Path().string();
    run.fakeTime = "1991-12-21 14:05:09";
    return run;
  }
  ProgramResult Run(std::vector<std::string> parameters = {"100"}, bool terminal = false) {
    ProgramRun run = Command(std::move(parameters));
    run.terminal = terminal;
    return RunProgram(run);
  }

  std::vector<std::string> BulletinNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "GT" / "BULL"))
      names.push_back(entry.path().filename().string());
    // A directory is iterated in no particular order, so the names are sorted before tests compare
    // them with a list. Comparing the whole list also shows a temporary or backup file left
    // behind.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Declared before host and bull, whose initializers use it: members are initialized in the order
  // of their declaration.
  testing_support::TempDir dir;
  std::string host = dir / "GT/";
  std::string bull = dir / "GT/BULL/";
};

TEST_F(HgearlogReport, WritesBothBulletinsAndReplacesThemOnTheNextRun) {
  const ProgramResult first = Run();
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_EQ(ReadFile(bull + "100"), report_fixture::PlainBulletin());
  EXPECT_EQ(ReadFile(bull + "100.CBS"), report_fixture::AnsiBulletin());
  EXPECT_NE(first.output.find("Initializing...\n"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("    Writing ASCII bulletin:  C:\\GT\\BULL\\100\n"
                              "     Writing ANSI bulletin:  C:\\GT\\BULL\\100.CBS\n"),
            std::string::npos)
      << first.output;

  const ProgramResult second = Run();
  ASSERT_EQ(second.exitCode, 0) << second.output;
  // Still two names: the second run replaced both files and left no working copy beside them.
  EXPECT_EQ(BulletinNames(), (std::vector<std::string>{"100", "100.CBS"}));
  EXPECT_EQ(ReadFile(bull + "100"), report_fixture::PlainBulletin());
  EXPECT_EQ(ReadFile(bull + "100.CBS"), report_fixture::AnsiBulletin());
}

TEST_F(HgearlogReport, OnATerminalTheTitleScreenIsShown) {
  const ProgramResult result = Run({"100"}, true);
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(result.output.find("Log Reporter"), std::string::npos);
  EXPECT_NE(result.output.find("v2.10"), std::string::npos);
  EXPECT_EQ(ReadFile(bull + "100"), report_fixture::PlainBulletin());
}

TEST_F(HgearlogReport, FailuresExitWithOneAndLeaveTheBulletinsAlone) {
  WriteFile(bull + "100", "old");
  // The empty braces pass an empty list and do not select the default {"100"}, so the program
  // starts without a bulletin number.
  const ProgramResult usage = Run({});
  EXPECT_EQ(usage.exitCode, 1);
  EXPECT_EQ(usage.output,
            "\nHGEARLOG: You must place a bulletin number on the command line!\n Example: HGEARLOG 100\n\n");

  // From here the command line is valid, and the missing door log alone makes the run fail.
  std::filesystem::remove(host + "hgeardor.log");
  const ProgramResult noLog = Run();
  EXPECT_EQ(noLog.exitCode, 1);
  EXPECT_NE(noLog.output.find("ERROR: Cannot access C:\\GT\\hgeardor.log\n"
                              "No door has been started on this board yet; the first door start creates it.\n"),
            std::string::npos)
      << noLog.output;
  // No 100.CBS either: the run stopped before it created the second bulletin.
  EXPECT_EQ(BulletinNames(), (std::vector<std::string>{"100"}));
  EXPECT_EQ(ReadFile(bull + "100"), "old");
}

// Records a full disk tore, each ended by the line end of the next append,
// count for nothing: the bulletins are those of the log without them.
TEST_F(HgearlogReport, TornRecordsAreNotCounted) {
  // A whole logout record has door, minutes, date, weekday, time, name and a mark. "2 1 12" ends
  // after the month, "2 12" after the minutes, and "7 5 3 20 1991 3 15 0" before the seconds. The
  // whole start record between them adds no use of a door, so the bulletins must stay the same.
  WriteFile(host + "hgeardor.log", std::string(report_fixture::kDoorLog) + "2 1 12\r\n" +
                                       "I I 3 20 1991 3 14 0 0 JOHN DOE M\r\n2 12\r\n7 5 3 20 1991 3 15 0\r\n");
  const ProgramResult result = Run();
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(ReadFile(bull + "100"), report_fixture::PlainBulletin());
  EXPECT_EQ(ReadFile(bull + "100.CBS"), report_fixture::AnsiBulletin());
}

// A full disk while the bulletins are written: the earlier ones stay whole,
// and no part of a new one is left.
TEST_F(HgearlogReport, AFullDiskKeepsTheEarlierBulletinsWhole) {
  ASSERT_EQ(Run().exitCode, 0);
  // The doubled log gives the second run other figures than the first. With the same log, a
  // replaced bulletin would look just like a kept one and the comparison below would prove
  // nothing.
  WriteFile(host + "hgeardor.log", std::string(report_fixture::kDoorLog) + report_fixture::kDoorLog);
  ProgramRun run = Command();
  // Half the plain bulletin's size makes the write fail partway through the first file. The limit
  // acts on writing, not reading, and a write beyond it gives "File too large", the text expected
  // in the message.
  run.fileSizeLimit = report_fixture::PlainBulletin().size() / 2;
  const ProgramResult full = RunProgram(run);
  EXPECT_EQ(full.exitCode, 101) << full.output;
  EXPECT_NE(full.output.find("Runtime error 101 at write (C:\\GT\\BULL\\100).\n"
                             "  disk write error (File too large): " + bull + "100\n"),
            std::string::npos)
      << full.output;
  EXPECT_EQ(BulletinNames(), (std::vector<std::string>{"100", "100.CBS"}));
  EXPECT_EQ(ReadFile(bull + "100"), report_fixture::PlainBulletin());
  EXPECT_EQ(ReadFile(bull + "100.CBS"), report_fixture::AnsiBulletin());
}

TEST_F(HgearlogReport, WithoutDdOffEveryMappedDriveNothingIsWritten) {
  // Written again without the fixture's DD line, so the program has to fall back on the current
  // directory. That one is a second temporary directory outside the tree mapped as C:, and has no
  // DOS path to put the bulletins in.
  board::WriteGtCnf(host, board::StandardGtCnf());
  testing_support::TempDir elsewhere;
  ProgramRun run = Command();
  run.workingDirectory = elsewhere.Path().string();
  run.separateErrors = true;
  const ProgramResult result = RunProgram(run);
  EXPECT_EQ(result.exitCode, 1);
  const std::string message =
      "HGEARLOG: GT.CNF has no DD line naming the bulletin directory, and the current\n"
      "          directory " + elsewhere.Path().string() + " lies on no mapped drive.\n"
      "          Add a DD line to GT.CNF, or run HGEARLOG from a mapped drive.\n";
  // The same message is expected in both streams, so it is still seen when one of them is
  // redirected.
  EXPECT_EQ(result.output, "Initializing...\n" + message);
  EXPECT_EQ(result.errors, message);
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere.Path()));
  EXPECT_EQ(BulletinNames(), std::vector<std::string>{});
}

TEST_F(HgearlogReport, ADoorListOnADriveThatIsNotMappedIsNamed) {
  // With the list gone from the host directory the program turns to the BB directory. Command sets
  // HGEARS_DRIVE_C and no HGEARS_DRIVE_F, so F: cannot be resolved.
  std::filesystem::remove(host + "GTDDIR.BBS");
  board::WriteGtCnf(host, {{"DD", "C:\\GT\\BULL"}, {"BB", "F:\\DOORS\\"}});
  const ProgramResult result = Run();
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.output.find("           F:\\DOORS\\\n"
                               "Drive F: is not mapped; set HGEARS_DRIVE_F to its host directory.\n"),
            std::string::npos)
      << result.output;
}

}  // namespace
