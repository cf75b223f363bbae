// A GTPATH that leads to no GT.CNF: both built programs give their "Cannot
// access" line and after it the host path they tried and what is wrong with it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ProgramRun;
using testing_support::TempDir;
namespace fs = std::filesystem;

// One program under test: how to start it and how its error begins. The cases append the path and
// the reason to cannotAccess, so its spacing must match the program's output exactly.
struct Program {
  std::string binary;
  std::vector<std::string> parameters;
  std::string cannotAccess;  // the message before the path
};

// Takes the binaries' paths instead of looking them up, so that a test can pass copies of them.
// The two messages differ in their blanks: two after "ERROR:" in the first, one in the second.
std::vector<Program> Programs(const std::string& hgears, const std::string& hgearlog) {
  return {{hgears, {"GAP", "C:\\DOORS"}, "Hatchgear ERROR:  Cannot access "},
          {hgearlog, {"100"}, "Hatchgear Log Reporter ERROR: Cannot access "}};
}

// The words of prefix go before the binary, so a wrapper command can start it; empty, the binary
// runs directly. Drive C: is mapped to dir, which turns a GTPATH of C:\GTX into GTX under dir; D:
// is given no mapping here.
testing_support::ProgramResult Start(const Program& program, const TempDir& dir, const std::string& gtPath,
                                     std::vector<std::string> prefix = {}) {
  ProgramRun run;
  run.command = std::move(prefix);
  run.command.push_back(program.binary);
  run.command.insert(run.command.end(), program.parameters.begin(), program.parameters.end());
  run.env = {{"GTPATH", gtPath}, {"HGEARS_DRIVE_C", dir.Path().string()}, {"TERM", "dumb"}};
  run.workingDirectory = dir.Path().string();
  return testing_support::RunProgram(run);
}

TEST(WrongGtPath, TheLineAfterTheMessageNamesTheHostPathAndTheReason) {
  TempDir dir;
  const std::string root = dir.Path().string();
  // GT exists but stays empty, which sets "file not found" apart from the "path not found" of a
  // missing directory.
  fs::create_directories(dir.Path() / "GT");
  testing_support::WriteFile(dir / "afile", "not a directory");
  struct Case {
    std::string gtPath;
    std::string shown;   // GT.CNF as the message spells it
    std::string reason;  // the line after it
  } cases[] = {
      {root + "/GT", root + "/GT/gt.cnf", "  file not found: " + root + "/GT/gt.cnf"},
      {root + "/gtx", root + "/gtx/gt.cnf", "  path not found: " + root + "/gtx/gt.cnf (no directory " + root + "/gtx)"},
      {"C:\\GTX", "C:\\GTX\\gt.cnf", "  path not found: " + root + "/GTX/gt.cnf (no directory " + root + "/GTX)"},
      {root + "/afile", root + "/afile/gt.cnf",
       "  path not found: " + root + "/afile/gt.cnf (" + root + "/afile is not a directory)"},
      {"D:\\GT", "D:\\GT\\gt.cnf", "Drive D: is not mapped; set HGEARS_DRIVE_D to its host directory."},
  };
  for (const Program& program : Programs(testing_support::HgearsBinary(), testing_support::HgearlogBinary())) {
    for (const Case& c : cases) {
      auto result = Start(program, dir, c.gtPath);
      EXPECT_EQ(result.exitCode, 1) << program.binary << " " << c.gtPath;
      // The first path keeps the spelling of GTPATH, the second is the host's: C:\GTX shows
      // C:\GTX\gt.cnf, then the temporary directory's GTX/gt.cnf.
      EXPECT_EQ(testing_support::WithoutRunLine(result.output), "Initializing...\n" + program.cannotAccess + c.shown + "\n" + c.reason + "\n")
          << program.binary << " " << c.gtPath;
    }
  }
  // A directory iterator equal to the default-constructed one is at its end, so GT has no entries.
  EXPECT_EQ(fs::directory_iterator(dir.Path() / "GT"), fs::directory_iterator()) << "nothing written";
}

// A host directory the running user may not search. Root searches every
// directory, so as root the programs run as nobody, from copies that nobody
// may execute wherever the build tree lies.
TEST(WrongGtPath, AHostDirectoryThatCannotBeSearchedIsAccessDenied) {
  TempDir dir;
  // Others must be able to pass through dir itself, or nobody would be stopped there and not at
  // GT.
  fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  fs::create_directories(dir.Path() / "GT");
  // The file is there, so a failure can't come from its absence.
  testing_support::WriteFile(dir / "GT/GT.CNF", "CM 1\r\n");
  fs::permissions(dir.Path() / "GT", fs::perms::owner_all);
  std::vector<std::string> prefix;
  std::string hgears = testing_support::HgearsBinary();
  std::string hgearlog = testing_support::HgearlogBinary();
  if (::geteuid() == 0) {
    prefix = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    fs::copy_file(hgears, dir / "hgears");
    fs::copy_file(hgearlog, dir / "hgearlog");
    hgears = dir / "hgears";
    hgearlog = dir / "hgearlog";
  } else {
    // Mode bits bind an owner who isn't root, so taking them all away is enough.
    fs::permissions(dir.Path() / "GT", fs::perms::none);
  }
  for (const Program& program : Programs(hgears, hgearlog)) {
    auto result = Start(program, dir, dir / "GT", prefix);
    EXPECT_EQ(result.exitCode, 1) << program.binary;
    EXPECT_EQ(testing_support::WithoutRunLine(result.output), "Initializing...\n" + program.cannotAccess + (dir / "GT/gt.cnf") +
                                 "\n  access denied (Permission denied): " + (dir / "GT/gt.cnf") + "\n")
        << program.binary;
  }
  // Without these rights GT could not be emptied when dir is cleaned up. The checks above are
  // EXPECTs, which don't leave the test, so a mismatch still gets here.
  fs::permissions(dir.Path() / "GT", fs::perms::owner_all);
}

}  // namespace
