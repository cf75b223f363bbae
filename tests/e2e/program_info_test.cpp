// --help, -h and --version of both built programs: answered on standard
// output before anything is read (no GTPATH, nothing created, the terminal
// left alone), while every other first parameter keeps its meaning.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/product.h"
#include "doorif/dropfiles/door_types.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace {

using testing_support::HgearlogBinary;
using testing_support::HgearsBinary;
using testing_support::ProgramResult;
using testing_support::ProgramRun;
using testing_support::TempDir;

// Runs the program in an empty directory with no environment but PATH.
ProgramResult RunBare(const TempDir& dir, std::vector<std::string> command, bool terminal = false) {
  ProgramRun run;
  run.command = std::move(command);
  run.workingDirectory = dir.Path().string();
  run.terminal = terminal;
  return testing_support::RunProgram(run);
}

// RunBare makes this same directory the program's working directory, so a file left there under a
// relative name, such as a log or a settings file, makes the check fail.
bool IsEmpty(const TempDir& dir) { return std::filesystem::is_empty(dir.Path()); }

TEST(ProgramInfo, HgearsHelpListsEveryDoorTypeAndTheEnvironment) {
  for (const char* asked : {"--help", "-h"}) {
    TempDir dir;
    auto result = RunBare(dir, {HgearsBinary(), asked});
    EXPECT_EQ(result.exitCode, 0) << asked;
    // A reverse search from position 0 can match only at the very start, so this is a prefix test:
    // nothing, not even a blank line, may come before the usage line.
    EXPECT_EQ(result.output.rfind("Usage: hgears DOORTYPE [DOORDIRECTORY]", 0), 0u) << result.output;
    for (const auto& row : hgears::DoorTypes()) {
      std::string line = "\n  " + std::string(row.keyword);
      // The 14 characters count the newline and the two-space indent, which leaves 11 for the
      // keyword. A three-letter keyword makes 6 characters and gets 8 spaces more, so the titles
      // line up. A keyword longer than 11 would be cut here and the search would then miss it.
      line.resize(14, ' ');
      EXPECT_NE(result.output.find(line + std::string(row.title) + "\n"), std::string::npos) << row.keyword;
    }
    // The newline and indent in front and the space behind pin each name to the start of its own
    // help row, so a mention inside a sentence does not count.
    for (const char* variable :
         {"\n  GTPATH ", "\n  HGEARS_DRIVE_x ", "\n  HGEARS_COM1..4 ", "\n  HGEARS_NAMES ", "\n  TERM, NO_COLOR ",
          "\n  LANG, LC_ALL ", "\n  HGEARS_CHARSET "}) {
      EXPECT_NE(result.output.find(variable), std::string::npos) << variable;
    }
    EXPECT_NE(result.output.find("See hgears(1)."), std::string::npos);
    EXPECT_TRUE(IsEmpty(dir)) << "no settings file, nothing else";
  }
}

TEST(ProgramInfo, HgearlogHelpGivesTheUsageAndTheEnvironment) {
  for (const char* asked : {"--help", "-h"}) {
    TempDir dir;
    auto result = RunBare(dir, {HgearlogBinary(), asked});
    EXPECT_EQ(result.exitCode, 0) << asked;
    EXPECT_EQ(result.output.rfind("Usage: hgearlog BULLETIN", 0), 0u) << result.output;
    EXPECT_NE(result.output.find("\n  GTPATH "), std::string::npos);
    EXPECT_NE(result.output.find("\n  HGEARS_DRIVE_x "), std::string::npos);
    EXPECT_EQ(result.output.find("HGEARS_COM"), std::string::npos);
    EXPECT_NE(result.output.find("See hgearlog(1)."), std::string::npos);
    EXPECT_TRUE(IsEmpty(dir));
  }
}

TEST(ProgramInfo, VersionIsTheProgramNameAndTheProductVersion) {
  const std::string version = " (Hatchgear) " + std::string(common::kVersion) + "\n";
  TempDir dir;
  EXPECT_EQ(RunBare(dir, {HgearsBinary(), "--version"}).output, "hgears" + version);
  // The extra parameter shows that what follows an accepted first parameter does not change the
  // answer.
  EXPECT_EQ(RunBare(dir, {HgearlogBinary(), "--version", "100"}).output, "hgearlog" + version);
  auto result = RunBare(dir, {HgearsBinary(), "--version"});
  EXPECT_EQ(result.exitCode, 0);
  // All three runs shared this directory, so one check at the end covers both programs.
  EXPECT_TRUE(IsEmpty(dir));
}

// On a terminal the answer is plain lines too: the PC screen is never drawn.
TEST(ProgramInfo, OnATerminalTheScreenIsLeftAlone) {
  TempDir dir;
  for (const std::string& program : {HgearsBinary(), HgearlogBinary()}) {
    auto result = RunBare(dir, {program, "--help"}, true);
    EXPECT_EQ(result.exitCode, 0) << program;
    // "Usage: hg" is the part both programs' usage lines have in common, so one check serves the
    // whole loop.
    EXPECT_NE(result.output.find("Usage: hg"), std::string::npos) << program;
    // Cursor moves, colours and screen clears all begin with the escape character, so its absence
    // rules out any of them.
    EXPECT_EQ(result.output.find('\x1b'), std::string::npos) << program;
  }
}

// Only the exact spellings, and only first: the rest starts a run as before,
// here one that stops at the missing GTPATH.
TEST(ProgramInfo, EveryOtherFirstParameterKeepsItsMeaning) {
  const std::string noGtPath =
      "Initializing...\n\nGTPATH is not SET.  SET GTPATH=<gt directory> before continuing.\n";
  // Every entry needs at least two elements, because command[1] labels a failure below. The
  // entries vary one thing at a time: another spelling, upper case, a shortened word, or the right
  // word in second place.
  const std::vector<std::vector<std::string>> runs = {
      {HgearsBinary(), "/?"},      {HgearsBinary(), "--HELP"},   {HgearsBinary(), "-H"},
      {HgearsBinary(), "--vers"},  {HgearsBinary(), "GAP", "--help"},
      {HgearlogBinary(), "/?"},    {HgearlogBinary(), "100", "--version"},
  };
  for (const auto& command : runs) {
    TempDir dir;
    auto result = RunBare(dir, command);
    EXPECT_EQ(result.exitCode, 1) << command[1];
    EXPECT_EQ(testing_support::WithoutRunLine(result.output), noGtPath) << command[1];
  }
}

TEST(ProgramInfo, AnAnswerThatCannotBeWrittenIsTheDosWriteError) {
  TempDir dir;
  for (const std::string& program : {HgearsBinary(), HgearlogBinary()}) {
    // /dev/full refuses each write with "no space left". The shell takes the program's path as $0
    // and exec puts the program in its place, so the exit code is the program's own. Only standard
    // output is redirected, so the error line has to arrive by standard error.
    auto result = RunBare(dir, {"sh", "-c", "exec \"$0\" --help >/dev/full", program});
    EXPECT_EQ(result.exitCode, 101) << program;
    EXPECT_EQ(result.output, "Runtime error 101 at write (standard output).\n") << program;
  }
}

}  // namespace
