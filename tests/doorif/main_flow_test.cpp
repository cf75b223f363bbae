/*
 * Runs the program's main flow against a small board in a temporary directory and checks the exit
 * code, the screen rows, the console text and the parsed invocation. A test builds a TestRun from
 * its command line, writes the board files it needs into the host directory, and only then calls
 * RunMain, because Main reads those files as it goes. Which files are left out decides where a run
 * ends: without a caller file a door start or a logout stops early. The header screen test goes
 * round Main and calls the config loader and the drawing itself.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "board/layout/real48.h"
#include "board/settings_record.h"
#include "doorif/flow/host_config_loader.h"
#include "doorif/flow/main_flow.h"
#include "doorif/run.h"
#include "doorif/screen/header_screen.h"
#include "platform/host/run_ended.h"
#include "support/board/host_builder.h"
#include "support/test_run.h"

namespace {

using testing_support::TestRun;

// Main ends either by returning, which counts as 0, or by throwing RunEnded with a code. A 0
// therefore does not tell the two apart, and tests that expect 0 look at the text or the files as
// well. Any other exception passes through and fails the test.
int RunMain(TestRun& run) {
  try {
    hgears::Main(run.Run());
    return 0;
  } catch (const platform::RunEnded& end) {
    return end.code;
  }
}

void MakeBoard(TestRun& run) { board::WriteGtCnf(run.HostDir(), board::StandardGtCnf()); }

// Starts from the default settings, so the version is the only value that differs from them.
void SetHostVersion(TestRun& run, double version) {
  auto settings = hgears::DefaultSettings();
  settings.hostVersion = version;
  auto record = hgears::EncodeSettings(settings);
  // The length is given explicitly because the record is binary: built from the pointer alone, the
  // string would end at the first zero byte.
  testing_support::WriteFile(run.HostFile("hgears.cnf"),
                             std::string(reinterpret_cast<const char*>(record.data()), record.size()));
}

// The eighteen rows from row 8 on, and after them the line that names the
// type: it ends past row 25, so the screen scrolls up two rows, as DOS's would.
TEST(MainFlow, UnknownDoorTypeShowsTheEighteenHelpRowsAndNamesTheType) {
  TestRun run({"xyz"});
  MakeBoard(run);
  EXPECT_EQ(RunMain(run), 1);
  // The first help row was written at row 8 and stands at row 6 after the two-row scroll; the
  // eighteenth went from 25 to 23. The naming line follows at 24, and row 25 is left blank.
  EXPECT_EQ(run.Row(6).substr(0, 65),
            "             12 - PCBoard 12.X  (PCBOARD.SYS, PCBOARD.DAT, USERS)");
  // The text is 65 characters, and 15 blanks fill the row to 80, so anything left over to the
  // right of it would show up.
  EXPECT_EQ(run.Row(8), "         BBSDEV - 2026 door kits                     (BBSDEV.DRP)" + std::string(15, ' '));
  EXPECT_EQ(run.Row(9), "         DOOR32 - 32-bit and Linux doors             (DOOR32.SYS)" + std::string(15, ' '));
  EXPECT_EQ(run.Row(13).substr(0, 55), "       /OUT:xxx - Log out door #xxx when exiting a door");
  EXPECT_EQ(run.Row(15), "       QBBSGATE - Batch file for QuickBBS as a door (GT-QBBS.BAT)" + std::string(15, ' '));
  EXPECT_EQ(run.Row(23).substr(0, 65),
            "       WWIVGATE - Batch file for WWIV as a door     (GT-WWIV.BAT)");
  const std::string named = "HGEARS: \"xyz\" is not one of the door types above.";
  EXPECT_EQ(run.Row(24), named + std::string(80 - named.size(), ' '));
  EXPECT_EQ(run.Row(25), std::string(80, ' '));
  EXPECT_EQ(run.Screen().At(1, 7).attribute, 7);
  const std::string text = run.ConsoleText();
  // Searching backwards from position 0 can match only at the very start, so this checks a prefix.
  EXPECT_EQ(text.rfind("Initializing...\n", 0), 0u);
  EXPECT_NE(text.find("\n           RBBS - RBBS                             (DORINFOx.DEF)\n"),
            std::string::npos);
  // From the last help row to the end of the text: nothing else may be printed after the line that
  // names the type.
  EXPECT_EQ(text.substr(text.rfind("(GT-WWIV.BAT)\n")), "(GT-WWIV.BAT)\n" + named + "\n");
}

TEST(MainFlow, TheUnknownTypeIsNamedAsGivenWithItsControlBytesBlanked) {
  // ESC, CR and LF each turn into one blank, so the length stays the same and the terminal gets no
  // escape sequence. The letter case is kept too.
  TestRun run({"Lo\x1b[2Jrd\r\n"});
  MakeBoard(run);
  EXPECT_EQ(RunMain(run), 1);
  const std::string text = run.ConsoleText();
  EXPECT_EQ(text.substr(text.find("HGEARS: ")), "HGEARS: \"Lo [2Jrd  \" is not one of the door types above.\n");
}

// Titles are set flush right, so the opening bracket moves with the length: "[RBBS]" has 6
// characters and starts at 73 - 6 + 1 = 68, "[Door Logout]" has 13 and starts at 61.
TEST(MainFlow, TitleEndsInColumn73) {
  struct Case {
    const char* type;
    int openColumn;
    const char* title;
  } cases[] = {{"RBBS", 68, "[RBBS]"}, {"wwiv", 68, "[WWIV]"}, {"OO", 51, "[Operation Overkill II]"},
               {"Door32", 51, "[DOOR32 (32-bit doors)]"}, {"/out:12", 61, "[Door Logout]"}};
  for (const auto& c : cases) {
    TestRun run({c.type, "C:\\DOORS"});
    MakeBoard(run);
    RunMain(run);  // ends at the missing caller file
    // Columns count from 1 but the string from 0, hence openColumn - 1 here and index 72 for
    // column 73.
    const std::string row = run.Row(17);
    EXPECT_EQ(row.substr(static_cast<std::size_t>(c.openColumn - 1), std::string(c.title).size()),
              c.title)
        << c.type;
    EXPECT_EQ(row[72], ']') << c.type;
  }
}

TEST(MainFlow, DoorDirectoryAndLogoutNumber) {
  {
    // A DOS path is put into capitals and gets a closing backslash; the host path below gets a
    // closing slash instead.
    TestRun run({"gap", "c:\\doors\\gap"});
    MakeBoard(run);
    RunMain(run);
    EXPECT_EQ(run->invocation.doorType, "GAP");
    EXPECT_EQ(run->invocation.doorDirectory, "C:\\DOORS\\GAP\\");
  }
  {
    TestRun run({"gap", "/srv/Doors/gap"});  // a host path keeps its case
    MakeBoard(run);
    RunMain(run);
    EXPECT_EQ(run->invocation.doorDirectory, "/srv/Doors/gap/");
  }
  // Digits must follow the colon directly: no digits give 0, and so does "x7", whose 7 is not
  // picked out.
  for (auto [parameter, number] : {std::pair{"/out:12", 12}, {"/OUT:", 0}, {"/OUT:x7", 0}}) {
    TestRun run({parameter});
    MakeBoard(run);
    // Without a caller file the logout would stop with an error, as MissingCallerFileStopsALogout
    // shows.
    board::WriteCallerFile(run.HostDir(), {});
    RunMain(run);
    EXPECT_EQ(run->invocation.doorNumber, number) << parameter;
    EXPECT_EQ(run->invocation.doorTitle, "Door Logout");
  }
}

// The refusal ends with code 0, so only the text shows that it happened. The limit itself is
// accepted: 14.9 is refused, 15.0 goes on.
TEST(MainFlow, OldHostVersionIsRefusedWithExitCodeZero) {
  TestRun run({"/OUT:3"});
  MakeBoard(run);
  SetHostVersion(run, 14.9);
  EXPECT_EQ(RunMain(run), 0);
  const std::string text = run.ConsoleText();
  EXPECT_NE(text.find("Hatchgear v2.10 does not support versions of GT Power below 15.00\n\n"
                      "If this is an error, run HGEARS with no command line parameters, choose\n"
                      "(C)onfiguration, and change the version of GT you are using to be correct.\n"),
            std::string::npos);

  TestRun passing({"xyz"});
  MakeBoard(passing);
  SetHostVersion(passing, 15.0);
  EXPECT_EQ(RunMain(passing), 1);  // 15.0 passes: the help screen
}

TEST(MainFlow, NoParametersOpenTheMenuEvenBelowVersion15) {
  // The version check comes after the no-parameter test, so a wrong version
  // can still be corrected in the menu.
  TestRun run;
  MakeBoard(run);
  SetHostVersion(run, 14.9);
  // The key is queued before Main starts, since the menu reads it from there; Q leaves the menu
  // and saves the settings.
  run.keyboard.Type("Q");
  EXPECT_EQ(RunMain(run), 0);
  const std::string text = run.ConsoleText();
  EXPECT_EQ(text.find("does not support"), std::string::npos);
  EXPECT_NE(text.find("Saving settings into " + run.HostDir() + "hgears.cnf"), std::string::npos);
}

TEST(MainFlow, DoorStartWithoutADirectoryWritesIntoTheCurrentDirectory) {
  TestRun run({"gap"});
  MakeBoard(run);
  board::CallerLine caller;
  caller.baud = "LOCAL";
  board::WriteCallerFile(run.HostDir(), caller);
  board::WriteUserBase(run.HostDir(), {board::User("JOHN DOE")});
  // The console text is printed on failure, as it tells where the start stopped.
  EXPECT_EQ(RunMain(run), 0) << run.ConsoleText();
  EXPECT_EQ(run->invocation.doorDirectory, "");
  EXPECT_TRUE(std::filesystem::exists(run.dir.Path() / "DOOR.SYS"));  // the root of C:
  // The door start leaves the cursor at column 1, row 24 in light grey.
  EXPECT_EQ(run->Console().WhereX(), 1);
  EXPECT_EQ(run->Console().WhereY(), 24);
  // The low four bits are the foreground colour; background and blink are not compared.
  EXPECT_EQ(run->Console().TextAttribute() & 0x0F, 7);
}

// The message has to carry the full path of the missing file, and the code is 1, unlike the
// refusal of an old version.
TEST(MainFlow, MissingCallerFileStopsALogout) {
  TestRun run({"/OUT:3"});
  MakeBoard(run);
  EXPECT_EQ(RunMain(run), 1);
  EXPECT_NE(run.ConsoleText().find("Cannot open " + run.HostDir() +
                                   "GTUSER.BBS.  Exiting w/errorlevel 1"),
            std::string::npos);
}

TEST(HeaderScreen, BoxRuleAndLogo) {
  TestRun run;
  MakeBoard(run);
  // Main is not run here, so the configuration must be loaded by hand before the drawing that
  // follows.
  hgears::LoadHostConfig(run.Run());
  hgears::DrawHeaderScreen(run.Run());
  EXPECT_EQ(run->Console().WhereX(), 1);
  EXPECT_EQ(run->Console().WhereY(), 10);
  auto& screen = run.Screen();
  const std::uint8_t frame = 9;  // WR
  // At takes the column first, then the row. The characters are code page 437: DAh, BFh, C0h and
  // D9h are the four corners, C4h and B3h the horizontal and vertical lines.
  EXPECT_EQ(screen.At(5, 10).character, 0xDA);
  EXPECT_EQ(screen.At(75, 10).character, 0xBF);
  EXPECT_EQ(screen.At(5, 10).attribute, frame);
  EXPECT_EQ(screen.At(40, 10).character, 0xC4);
  EXPECT_EQ(screen.At(5, 11).character, 0xB3);
  EXPECT_EQ(screen.At(75, 16).character, 0xB3);
  EXPECT_EQ(screen.At(5, 17).character, 0xC0);
  EXPECT_EQ(screen.At(75, 17).character, 0xD9);
  // The rule runs from column 5 to 75; the blank at column 4 here, and at 76 on row 19, proves
  // that it does not run over.
  EXPECT_EQ(screen.At(4, 8).character, ' ');
  EXPECT_EQ(screen.At(5, 8).character, 0xC4);
  // Index 67 and length 7 are columns 68 to 74, so the version sits inside the rule, which goes on
  // at column 75.
  EXPECT_EQ(run.Row(8).substr(67, 7), " v2.10 ");
  EXPECT_EQ(screen.At(75, 8).character, 0xC4);
  EXPECT_EQ(screen.At(5, 19).character, 0xC4);
  EXPECT_EQ(screen.At(75, 19).character, 0xC4);
  EXPECT_EQ(screen.At(76, 19).character, ' ');
  // The logo: rows 1 to 7 from column 5 to 75, blocks in HF on black.
  EXPECT_EQ(screen.At(5, 1).character, 0xDB);
  EXPECT_EQ(screen.At(5, 1).attribute, 14);
  EXPECT_EQ(screen.At(75, 7).character, 0xDB);
  EXPECT_EQ(screen.At(4, 4).character, ' ');
}

}  // namespace
