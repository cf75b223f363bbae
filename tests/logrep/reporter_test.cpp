/*
 * Runs the whole log reporter against a board in a temporary directory and compares console text,
 * exit code and bulletin bytes with exact expectations. The fixture lays out the host directory,
 * configuration, door list and door log, and a test changes what it needs before Run sends the
 * reporter through RunToEnd. The fixture's environment, clock and directory feed each run, so a
 * change made between two runs shows in the second. Expected bulletins come from report_fixture,
 * whose bytes depend on the fixed date and the configured colours. The last test leaves the
 * fixture aside and checks LoadReporterConfig on its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "logrep/report_fixture.h"
#include "logrep/reporter.h"
#include "logrep/reporter_config.h"
#include "platform/host/exit_hooks.h"
#include "platform/host/run_ended.h"
#include "platform/host/run_to_end.h"
#include "support/board/host_builder.h"
#include "support/fixed_clock.h"
#include "support/temp_dir.h"

namespace hgearlog {
namespace {

using testing_support::Exists;
using testing_support::ReadFile;
using testing_support::WriteFile;

// A board on drive C: (the temporary directory) with the host in C:\GT, its
// bulletins in C:\GT\BULL and a second door-list place C:\GT\DOORS\.
class Reporter : public ::testing::Test {
 public:
  Reporter()
      : environment(platform::Environment::Of(
            {{"GTPATH", "C:\\GT"}, {"HGEARS_DRIVE_C", dir.Path().string()}})) {
    // Creating BULL also creates its parent GT, which has to exist before the configuration, door
    // list and log are written into it. DOORS stays empty, so a test that removes the host's door
    // list leaves none to fall back on.
    std::filesystem::create_directories(dir.Path() / "GT" / "BULL");
    std::filesystem::create_directories(dir.Path() / "GT" / "DOORS");
    auto cnf = board::StandardGtCnf();
    // DD has no trailing backslash while BB has one: the reporter completes DD itself but puts the
    // file name straight after BB.
    cnf.push_back({"DD", "C:\\GT\\BULL"});
    cnf.push_back({"BB", "C:\\GT\\DOORS\\"});
    board::WriteGtCnf(host, cnf);
    board::WriteDoorList(host, report_fixture::kDoorList);
    WriteFile(host + "HGEARDOR.LOG", report_fixture::kDoorLog);
  }

  // Returns the exit code that RunToEnd gives. Each call makes a new console, so ConsoleText holds
  // the output of the latest run alone.
  int Run(std::vector<std::string> arguments = {"100"}) {
    local = platform::LocalConsole::ForTest();
    platform::Console& console = local->GetConsole();
    console.SetBiosOutput(true);
    platform::ExitHooks exitHooks;
    // The drive map is built from the environment at each run, not once in the constructor, so a
    // test that replaces the environment also changes the drives the reporter sees.
    platform::FileSystem files(platform::DriveMap::FromEnvironment(environment), dir.Path().string());
    return platform::RunToEnd(console, exitHooks, [&] {
      RunReporter({console, environment, files, clock}, arguments);
    });
  }
  // Valid only after Run, since local is null until then.
  std::string ConsoleText() const { return local->Output(); }

  // The bulletin directory's files and their bytes.
  std::vector<std::pair<std::string, std::string>> Bulletins() const {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "GT" / "BULL"))
      files.push_back({entry.path().filename().string(), ReadFile(entry.path().string())});
    // Directory iteration has no set order. Sorting makes two listings comparable and puts "100"
    // ahead of "100.CBS", so element 0 is the plain bulletin.
    std::sort(files.begin(), files.end());
    return files;
  }

  // The order of these members matters: host, bull and environment are initialised from dir, so
  // dir must be declared before them.
  testing_support::TempDir dir;
  std::string host = dir / "GT/";
  std::string bull = dir / "GT/BULL/";
  platform::Environment environment;
  testing_support::FixedClock clock;
  std::unique_ptr<platform::LocalConsole> local;
};

// The rule on the console is 71 UTF-8 characters, unlike the bulletins' rule of 78 single bytes.
const std::string kRuleUtf8 = [] {
  std::string rule;
  for (int n = 0; n < 71; ++n) rule += "\u2500";
  return rule;
}();

TEST_F(Reporter, WritesBothBulletinsThroughTheMappedDrive) {
  ASSERT_EQ(Run(), 0) << ConsoleText();
  // The totals check which log lines count: 120 + 60 + 50 + 50 + 7 + 1 = 288 minutes in 1 + 3 + 1
  // + 1 + 2 + 1 = 9 uses, without the 40 minutes each for doors 0 and 1000. Bars scale to 50
  // blocks for the busiest door and round down: 50 minutes of 120 give 20.8, so 20 blocks.
  EXPECT_EQ(ReadFile(bull + "100"), report_fixture::PlainBulletin());
  EXPECT_EQ(ReadFile(bull + "100.CBS"), report_fixture::AnsiBulletin());
  const std::string text = ConsoleText();
  EXPECT_TRUE(text.starts_with("Initializing...\n")) << text;
  EXPECT_TRUE(text.ends_with(
      "    Parsing GTDDIR.BBS door information file...\n"
      "    Parsing HGEARDOR.LOG and compiling door information...\n"
      "    Ranking doors in order of popularity (total minutes used)...\n"
      "    Writing ASCII bulletin:  C:\\GT\\BULL\\100\n"
      "     Writing ANSI bulletin:  C:\\GT\\BULL\\100.CBS\n"
      "\n"
      "    " + kRuleUtf8 + "\n"))
      << text;
}

TEST_F(Reporter, ASecondRunReplacesBothFilesWithTheSameBytes) {
  // If the file were overwritten without being cut to length, the tail of these 5000 bytes would
  // remain and the comparison below would fail.
  WriteFile(bull + "100", std::string(5000, 'x'));  // longer than the new bulletin
  ASSERT_EQ(Run(), 0);
  const auto first = Bulletins();
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Bulletins(), first);
  // Exactly two files also means that neither run leaves a temporary or backup file beside the
  // bulletins.
  EXPECT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].second, report_fixture::PlainBulletin());
}

TEST_F(Reporter, ALogOfDoorStartsOnlyListsNoDoors) {
  // Lines that start with "I I" add no minutes and no uses, but the first one still supplies the
  // opening date of the heading.
  WriteFile(host + "HGEARDOR.LOG",
            "I I 7 4 1990 3 14 5 9 JOHN DOE M\r\nI I 7 5 1990 4 14 5 9 JANE ROE M\r\n");
  ASSERT_EQ(Run({"7"}), 0);
  using namespace report_fixture;
  const std::string heading = "              Door History from Jul 4, 1990 through Dec 21, 1991";
  EXPECT_EQ(ReadFile(bull + "7"),
            Lines({"", heading, Rule(), kCompiledBy, Rule(), "", "  Door Name (Min/# Open): Usage bar",
                   "", "", Rule(), "Total time used in doors: 0 minutes", " Total # of doors opened: 0",
                   Rule(), ""}));
  EXPECT_EQ(ReadFile(bull + "7.CBS"),
            Lines({"", kHF + heading, kWR + Rule(), kCF + kCompiledBy, kWR + Rule(), "",
                   kHF + "  Door Name " + kOF + "(" + kCF + "Min" + kOF + "/" + kCF + "# Open" + kOF +
                       "): " + kWU + "Usage bar",
                   "", "", kWR + Rule(), kCF + "Total time used in doors: " + kWU + "0 minutes",
                   kCF + " Total # of doors opened: " + kWU + "0", kWR + Rule(), "\x1b[0m"}));
}

TEST_F(Reporter, AnEmptyLogGivesTheDayOfTheRunAtBothEndsAndSaysNoDoorWasUsed) {
  // Whether the quick reading or the merged one reads it.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"100"}, std::vector<std::string>{"100", "--log", "C:\\GT\\HGEARDOR.LOG", "--json", "C:\\GT\\U.JSON"}}) {
    // Written anew for each argument list, so both ways of reading start from an empty log.
    WriteFile(host + "HGEARDOR.LOG", "");
    ASSERT_EQ(Run(arguments), 0) << ConsoleText();
    using namespace report_fixture;
    // With no log line to take a date from, the opening date falls back to the fixed clock's day,
    // the same as the closing one.
    const std::string heading = "              Door History from Dec 21, 1991 through Dec 21, 1991";
    EXPECT_EQ(ReadFile(bull + "100"),
              Lines({"", heading, Rule(), kCompiledBy, Rule(), "", "  Door Name (Min/# Open): Usage bar", "",
                     "  No door was used in this period.", "", Rule(), "Total time used in doors: 0 minutes",
                     " Total # of doors opened: 0", Rule(), ""}));
    EXPECT_EQ(ReadFile(bull + "100.CBS"),
              Lines({"", kHF + heading, kWR + Rule(), kCF + kCompiledBy, kWR + Rule(), "",
                     kHF + "  Door Name " + kOF + "(" + kCF + "Min" + kOF + "/" + kCF + "# Open" + kOF + "): " + kWU +
                         "Usage bar",
                     "", kCF + "  No door was used in this period.", "", kWR + Rule(),
                     kCF + "Total time used in doors: " + kWU + "0 minutes", kCF + " Total # of doors opened: " + kWU + "0",
                     kWR + Rule(), "\x1b[0m"}));
  }
}

TEST_F(Reporter, FailuresPrintTheirLinesAndLeaveTheBulletinsAlone) {
  // One failing start: arrange damages a freshly built board, then the run must exit with 1. The
  // first case clears the environment too, and still ends with the usage text, so the missing
  // number is noticed before the missing GTPATH.
  struct Case {
    const char* what;
    std::function<void(Reporter&)> arrange;
    std::vector<std::string> arguments;
    std::string console;  // what the console ends with
  } cases[] = {
      {"no bulletin number", [](Reporter& r) { r.environment = platform::Environment::Of({}); }, {},
       "\nHGEARLOG: You must place a bulletin number on the command line!\n Example: HGEARLOG 100\n\n"},
      {"GTPATH not set", [](Reporter& r) { r.environment = platform::Environment::Of({}); }, {"100"},
       "Initializing...\n\nGTPATH is not SET.  SET GTPATH=<gt directory> before continuing.\n"},
      {"GTPATH empty", [](Reporter& r) { r.environment.Set("GTPATH", ""); }, {"100"},
       "Initializing...\n\nGTPATH is not SET.  SET GTPATH=<gt directory> before continuing.\n"},
      {"no gt.cnf", [](Reporter& r) { std::filesystem::remove(r.host + "GT.CNF"); }, {"100"},
       "Initializing...\nHatchgear Log Reporter ERROR: Cannot access C:\\GT\\gt.cnf\n"
       "  file not found: " + host + "gt.cnf\n"},
      {"no door list",
       [](Reporter& r) { std::filesystem::remove(r.host + "GTDDIR.BBS"); },
       {"100"},
       "    Parsing GTDDIR.BBS door information file...\n"
       "ERROR:  Cannot access GTDDIR.BBS in either of these directories:\n"
       "           C:\\GT\\\n"
       "           C:\\GT\\DOORS\\\n"},
      {"no door log", [](Reporter& r) { std::filesystem::remove(r.host + "HGEARDOR.LOG"); }, {"100"},
       "    Parsing HGEARDOR.LOG and compiling door information...\n"
       "ERROR: Cannot access C:\\GT\\hgeardor.log\n"
       "No door has been started on this board yet; the first door start creates it.\n"},
      // Something else by that name is not a new board.
      {"door log a directory",
       [](Reporter& r) {
         // The file has to go first, because a directory cannot be created over it. The loop does
         // not remove the directory again, and no regular file can be written at that path while
         // it stands, so this case comes last.
         std::filesystem::remove(r.host + "HGEARDOR.LOG");
         std::filesystem::create_directory(r.host + "HGEARDOR.LOG");
       },
       {"100"},
       "    Parsing HGEARDOR.LOG and compiling door information...\n"
       "ERROR: Cannot access C:\\GT\\hgeardor.log\n"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reporter& self = *this;
    // A fresh board for each case, with the bulletins of an earlier run.
    board::WriteGtCnf(host, {{"HF", "14"}, {"WF", "11"}, {"WR", "9"}, {"DD", "C:\\GT\\BULL"}, {"BB", "C:\\GT\\DOORS\\"}});
    board::WriteDoorList(host, report_fixture::kDoorList);
    WriteFile(host + "HGEARDOR.LOG", report_fixture::kDoorLog);
    // Earlier cases replace or alter the environment, so it is restored here along with the files.
    environment = platform::Environment::Of({{"GTPATH", "C:\\GT"}, {"HGEARS_DRIVE_C", dir.Path().string()}});
    WriteFile(bull + "100", "old");
    WriteFile(bull + "100.CBS", "old ansi");
    c.arrange(self);
    EXPECT_EQ(Run(c.arguments), 1);
    EXPECT_TRUE(ConsoleText().ends_with(c.console)) << ConsoleText();
    // The old contents must survive, so a failing run may not even have emptied a bulletin.
    EXPECT_EQ(Bulletins(), (std::vector<std::pair<std::string, std::string>>{{"100", "old"}, {"100.CBS", "old ansi"}}));
  }
}

TEST_F(Reporter, WithoutABulletinNumberNothingIsRead) {
  // With the host directory gone, an attempt to read it would end in another message. The
  // comparison covers the full console text, so "Initializing..." must not appear either.
  std::filesystem::remove_all(dir.Path() / "GT");
  EXPECT_EQ(Run({}), 1);
  EXPECT_EQ(ConsoleText(),
            "\nHGEARLOG: You must place a bulletin number on the command line!\n Example: HGEARLOG 100\n\n");
}

TEST_F(Reporter, FurtherParametersAreIgnored) {
  ASSERT_EQ(Run({"100", "200"}), 0);
  EXPECT_FALSE(Exists(bull + "200"));
  EXPECT_EQ(ReadFile(bull + "100"), report_fixture::PlainBulletin());
}

TEST_F(Reporter, TheDoorListIsLookedForInTheHostDirectoryThenUnderBb) {
  // BB needs its own trailing backslash: "C:\GT\DOORS" names C:\GT\DOORSGTDDIR.BBS.
  board::WriteGtCnf(host, {{"DD", "C:\\GT\\BULL\\"}, {"BB", "C:\\GT\\DOORS"}});
  std::filesystem::remove(host + "GTDDIR.BBS");
  WriteFile(host + "DOORSGTDDIR.BBS", "X [Beside]\r\n");
  // Both candidate lists exist under different door names, so the name in the bulletin tells which
  // path was opened.
  WriteFile(host + "DOORS/GTDDIR.BBS", "X [Inside]\r\n");
  WriteFile(host + "HGEARDOR.LOG", "1 5 1 1 1991 2 3 4 5 A B M\r\n");
  ASSERT_EQ(Run(), 0) << ConsoleText();
  EXPECT_NE(ReadFile(bull + "100").find("Beside (5/1)"), std::string::npos);

  // The lists reached through BB are still there, so finding "Host" proves that the host directory
  // is tried first.
  WriteFile(host + "GTDDIR.BBS", "X [Host]\r\n");
  ASSERT_EQ(Run(), 0);
  EXPECT_NE(ReadFile(bull + "100").find("Host (5/1)"), std::string::npos);
}

TEST_F(Reporter, ADoorListOfMoreThan999LinesSaysHowManyWereIgnored) {
  std::vector<std::string> lines;
  for (int n = 1; n <= 1001; ++n) lines.push_back("D [Door_" + std::to_string(n) + "]");
  board::WriteDoorList(host, lines);
  // Door 999 is the last one kept and door 1000 the first one dropped: the total must be 5
  // minutes, not 12.
  WriteFile(host + "HGEARDOR.LOG", "999 5 1 1 1991 2 3 4 5 A B M\r\n1000 7 1 1 1991 2 3 4 5 A B M\r\n");
  ASSERT_EQ(Run(), 0);
  EXPECT_NE(ConsoleText().find("    Parsing GTDDIR.BBS door information file...\n"
                               "    GTDDIR.BBS holds more than 999 doors: 2 lines after line 999 ignored.\n"),
            std::string::npos)
      << ConsoleText();
  EXPECT_NE(ReadFile(bull + "100").find("Door 999 (5/1)"), std::string::npos);
  EXPECT_NE(ReadFile(bull + "100").find("Total time used in doors: 5 minutes"), std::string::npos);
}

TEST_F(Reporter, WithoutDdTheBulletinsGoToTheRootOfTheCurrentDrive) {
  board::WriteGtCnf(host, {{"HF", "14"}, {"BB", "C:\\GT\\DOORS\\"}});
  ASSERT_EQ(Run(), 0) << ConsoleText();
  EXPECT_NE(ConsoleText().find("    Writing ASCII bulletin:  \\100\n     Writing ANSI bulletin:  \\100.CBS\n"),
            std::string::npos)
      << ConsoleText();
  // A path without a drive letter lands in dir itself, which is both drive C: and the directory
  // Run hands to FileSystem.
  EXPECT_TRUE(Exists(dir / "100"));
  EXPECT_TRUE(Exists(dir / "100.CBS"));
}

TEST_F(Reporter, AnUnwritableBulletinDirectoryIsAnIoErrorStop) {
  // NOWHERE is never created, so opening the bulletin fails. This ends as a runtime error with
  // code 3, not with the 1 of the failures the reporter words itself.
  board::WriteGtCnf(host, {{"DD", "C:\\GT\\NOWHERE"}});
  const int code = Run();
  EXPECT_EQ(code, 3);
  EXPECT_TRUE(ConsoleText().find("Runtime error 3 at ") != std::string::npos) << ConsoleText();
}

TEST(LoadReporterConfig, PathsAndColoursFromGtpathAndGtCnf) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.Path() / "GT");
  const platform::FileSystem files(platform::DriveMap::FromEnvironment(
                                       platform::Environment::Of({{"HGEARS_DRIVE_C", dir.Path().string()}})),
                                   dir.Path().string());
  WriteFile(dir / "GT/gt.cnf",
            "DD C:\\GT\\BULL\r\nBB C:\\GT\\DOORS\r\nHF x\r\nWR 9\r\nWR 12\r\nwf 3\r\nOF  4\r\nCF $F\r\n"
            "WU 10 \r\nTF 5\r\nWF\r\n");
  // GTPATH is accepted with or without its trailing backslash, and both forms must give the same
  // host directory.
  for (std::string gtPath : {"C:\\GT", "C:\\GT\\"}) {
    auto local = platform::LocalConsole::ForTest();
    const ReporterConfig config = LoadReporterConfig(platform::Environment::Of({{"GTPATH", gtPath}}), files,
                                                     local->GetConsole());
    EXPECT_EQ(config.hostDirectory, "C:\\GT\\");
    EXPECT_EQ(config.bulletinDirectory, "C:\\GT\\BULL\\");
    EXPECT_EQ(config.altDirectory, "C:\\GT\\DOORS");
    EXPECT_EQ(config.colourHF, 0);   // not a number
    EXPECT_EQ(config.colourWR, 12);  // the later line
    EXPECT_EQ(config.colourWF, 0);   // "wf" is not a key; "WF" alone has no value
    EXPECT_EQ(config.colourOF, 4);
    // "$F" is read as hexadecimal, giving 15.
    EXPECT_EQ(config.colourCF, 15);
    EXPECT_EQ(config.colourWU, 0);   // a trailing blank
    EXPECT_EQ(config.colourTF, 5);
  }
  auto local = platform::LocalConsole::ForTest();
  const ReporterConfig hostForm = LoadReporterConfig(
      platform::Environment::Of({{"GTPATH", (dir / "GT")}}), files, local->GetConsole());
  // A GTPATH in the host system's own form is completed with a forward slash instead of a
  // backslash.
  EXPECT_EQ(hostForm.hostDirectory, dir / "GT/");
}

}  // namespace
}  // namespace hgearlog
