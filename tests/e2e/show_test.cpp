// hgears --show through the built program: every format hgears (and
// hgearlog) writes, read back from the door directories of real door starts
// without a finding; no board needed and no file written; the exit codes;
// colours only on a terminal that shows them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "door_cycle_support.h"
#include "logrep/report_fixture.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ProgramResult;
using testing_support::ProgramRun;
using testing_support::WriteFile;

// The glyphs are UTF-8 in a UTF-8 locale, as a sysop's terminal mostly is.
ProgramResult Show(std::vector<std::string> arguments, const std::string& workingDirectory,
                   std::map<std::string, std::string> env = {{"LANG", "C.UTF-8"}}, bool terminal = false) {
  ProgramRun run;
  run.command = {testing_support::HgearsBinary(), "--show"};
  run.command.insert(run.command.end(), arguments.begin(), arguments.end());
  run.env = std::move(env);
  run.workingDirectory = workingDirectory;
  run.terminal = terminal;
  run.separateErrors = !terminal;
  run.timeoutSeconds = 30;
  return testing_support::RunProgram(run);
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Names, sizes and modification times of everything under a directory.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    struct stat status {};
    stat(entry.path().c_str(), &status);
    files[entry.path().string()] = std::to_string(status.st_size) + "@" + std::to_string(status.st_mtim.tv_sec) +
                                   "." + std::to_string(status.st_mtim.tv_nsec);
  }
  return files;
}

// The door directories of a board after every door type started: each file
// name once in DOORS/ALL, the names two door types share in DOORS/OTHER;
// the bulletins in GT/BULL.
class ShowEveryFormat : public ::testing::Test {
 protected:
  ShowEveryFormat() {
    board.WriteUsers({board::User("MARY ROE"), board::User("JOHN DOE")});
    board.WriteGtCnf({{"DD", "C:\\GT\\BULL"}});
    std::filesystem::create_directories(board.dir.Path() / "DOORS" / "ALL");
    std::filesystem::create_directories(board.dir.Path() / "DOORS" / "OTHER");
    std::filesystem::create_directories(board.dir.Path() / "GT" / "BULL");
    for (const char* type : {"GAP", "RA", "WC", "UI", "GENERIC", "WWIVGATE", "QBBSGATE", "SF", "WWIV", "OO", "14",
                             "DOOR32"}) {
      EXPECT_EQ(board.Hgears({type, "C:\\DOORS\\ALL"}, "1991-12-21 14:10:00").exitCode, 0) << type;
    }
    for (const char* type : {"DRWY", "12"}) {
      EXPECT_EQ(board.Hgears({type, "C:\\DOORS\\OTHER"}, "1991-12-21 14:10:00").exitCode, 0) << type;
    }
    board::WriteDoorList(board.hostDir, report_fixture::kDoorList);
    WriteFile(board.hostDir + "hgeardor.log", report_fixture::kDoorLog);
    ProgramRun report;
    report.command = {testing_support::HgearlogBinary(), "100"};
    report.env = {{"GTPATH", "C:\\GT"}, {"HGEARS_DRIVE_C", board.dir.Path().string()}};
    report.workingDirectory = board.dir.Path().string();
    EXPECT_EQ(testing_support::RunProgram(report).exitCode, 0);
  }

  door_cycle::Board board;
};

TEST_F(ShowEveryFormat, EveryFileReadsWithoutAFinding) {
  const auto before = Snapshot(board.dir.Path());
  // No GTPATH, no terminal, nothing but the paths.
  const ProgramResult shown = Show({"DOORS/ALL", "DOORS/OTHER", "GT/BULL"}, board.dir.Path().string());
  EXPECT_EQ(shown.exitCode, 0) << shown.output << shown.errors;
  EXPECT_EQ(shown.errors, "");
  for (const char* format :
       {"DOOR.SYS, GAP layout (31 lines)", "DORINFOn.DEF (12 lines)", "EXITINFO.BBS, RemoteAccess",
        "CALLINFO.BBS, Wildcat!", "USERINFO.TXT (5 lines)", "GENERIC.SYS, CKIT", "GT-WWIV.BAT", "GT-QBBS.BAT",
        "SFDOORS.DAT, SpitFire", "CHAIN.TXT, WWIV", "BBSINFO.OO", "DOOR32.SYS (11 lines)",
        "PCBOARD.SYS, PCBoard 14", "USERS, PCBoard 14", "PCBOARD.DAT, PCBoard 14", "DOOR.SYS, DOORWAY layout",
        "PCBOARD.SYS, PCBoard 12", "USERS, PCBoard 12", "PCBOARD.DAT, PCBoard 12", "bulletin (plain)",
        "bulletin (ANSI)"}) {
    EXPECT_EQ(Count(shown.output, std::string("\n  ") + format), 1u) << format;
  }
  EXPECT_EQ(Count(shown.output, " ! "), 0u) << shown.output;
  // The top door's bar, 50 light shades and a half block, as UTF-8 glyphs.
  std::string bar;
  for (int i = 0; i < 50; ++i) bar += "\xE2\x96\x91";
  EXPECT_EQ(Count(shown.output, " (120/1): " + bar + "\xE2\x96\x8C\n"), 2u) << shown.output;
  EXPECT_EQ(Snapshot(board.dir.Path()), before);  // nothing written

  // A DOS path on a mapped drive, its names in any letter case, as GT.CNF gives them.
  const ProgramResult dos = Show({"c:\\doors\\other\\door.sys"}, "/",
                                 {{"HGEARS_DRIVE_C", board.dir.Path().string()}, {"LANG", "C.UTF-8"}});
  EXPECT_EQ(dos.exitCode, 0) << dos.errors;
  EXPECT_EQ(dos.output.rfind("c:\\doors\\other\\door.sys\n  DOOR.SYS, DOORWAY layout (6 lines)\n", 0), 0u)
      << dos.output;

  const ProgramResult json = Show({"--json", "DOORS/ALL", "DOORS/OTHER", "GT/BULL"}, board.dir.Path().string());
  EXPECT_EQ(json.exitCode, 0);
  EXPECT_EQ(Count(json.output, "\n"), 21u);
  EXPECT_EQ(Count(json.output, "{\"path\":\"DOORS/"), 19u);
  EXPECT_EQ(Count(json.output, "\"findings\":[]"), Count(json.output, "\"findings\":"));
}

// The ANSI bulletin keeps its colours on a terminal that shows them, as
// sequences of our own making; elsewhere it is text alone.
TEST_F(ShowEveryFormat, ColoursOnlyOnATerminalThatShowsThem) {
  const std::string cwd = board.dir.Path().string();
  const ProgramResult terminal = Show({"GT/BULL/100.CBS"}, cwd, {{"TERM", "xterm"}, {"LANG", "C.UTF-8"}}, true);
  EXPECT_EQ(terminal.exitCode, 0) << terminal.output;
  EXPECT_NE(terminal.output.find("\x1b[0;93;40m"), std::string::npos) << terminal.output;  // yellow, HF 14
  EXPECT_NE(terminal.output.find("\xE2\x96\x91"), std::string::npos);                     // the bar's light shade
  for (const auto& env : std::vector<std::map<std::string, std::string>>{
           {{"TERM", "xterm"}, {"NO_COLOR", "1"}, {"LANG", "C.UTF-8"}}, {{"TERM", "dumb"}, {"LANG", "C.UTF-8"}}}) {
    const ProgramResult plain = Show({"GT/BULL/100.CBS"}, cwd, env, true);
    EXPECT_EQ(plain.output.find("\x1b["), std::string::npos) << plain.output;
    EXPECT_NE(plain.output.find("\xE2\x96\x91"), std::string::npos);
  }
  const ProgramResult piped = Show({"GT/BULL/100.CBS"}, cwd, {{"TERM", "xterm"}, {"LANG", "C.UTF-8"}});
  EXPECT_EQ(piped.output.find('\x1b'), std::string::npos) << piped.output;
  // In the C locale the glyphs are their nearest ASCII, as the console's are.
  const ProgramResult ascii = Show({"GT/BULL/100.CBS", "DOORS/ALL/DOOR.SYS"}, cwd, {{"TERM", "xterm"}}, true);
  EXPECT_NE(ascii.output.find(std::string(51, '#')), std::string::npos) << ascii.output;
  EXPECT_EQ(std::count_if(ascii.output.begin(), ascii.output.end(), [](char c) { return (c & 0x80) != 0; }), 0);
}

TEST(Show, ExitCodesSayWhatWasFound) {
  testing_support::TempDir dir;
  const std::string cwd = dir.Path().string();
  WriteFile(dir / "DOOR.SYS", "JOHN DOE\r\n2\r\n2400\r\n45\r\nG\r\nA\r\n");
  EXPECT_EQ(Show({"DOOR.SYS"}, cwd).exitCode, 0);

  // Notes alone leave the code 0: LF line ends, no minutes left.
  std::filesystem::create_directory(dir / "notes");
  WriteFile(dir.Path() / "notes" / "door.sys", "JOHN DOE\n2\n2400\n0\nG\nA\n");
  const ProgramResult noted = Show({"notes/door.sys"}, cwd);
  EXPECT_EQ(noted.exitCode, 0) << noted.output;
  EXPECT_NE(noted.output.find("  - lines 1 to 6 end in LF alone, not CR LF\n"), std::string::npos) << noted.output;
  EXPECT_NE(noted.output.find("- no minutes left"), std::string::npos);
  const ProgramResult notedJson = Show({"--json", "notes/door.sys"}, cwd);
  EXPECT_NE(notedJson.output.find("{\"severity\":\"note\",\"text\":\"lines 1 to 6 end in LF alone, not CR LF\"}"),
            std::string::npos)
      << notedJson.output;

  // A fault: a twin in other letters, which a door may read instead.
  WriteFile(dir / "door.sys", "JOHN DOE\n2\n2400\n0\nG\nA\n");
  const ProgramResult flagged = Show({"door.sys"}, cwd);
  EXPECT_EQ(flagged.exitCode, 1) << flagged.output;
  EXPECT_NE(flagged.output.find("  ! \"DOOR.SYS\" is here too"), std::string::npos);
  std::filesystem::remove(dir / "door.sys");

  // Not read: a format hgears does not know, a FIFO, a path that is not there.
  WriteFile(dir / "notes.txt", "hello\r\n");
  mkfifo((dir / "pipe").c_str(), 0600);
  const ProgramResult unread = Show({"notes.txt", "pipe", "gone/DOOR.SYS", "DOOR.SYS"}, cwd);
  EXPECT_EQ(unread.exitCode, 2);
  EXPECT_NE(unread.errors.find("hgears --show: notes.txt is no drop file or bulletin that hgears knows"),
            std::string::npos)
      << unread.errors;
  EXPECT_NE(unread.errors.find("hgears --show: pipe is not a regular file"), std::string::npos);
  EXPECT_NE(unread.errors.find("hgears --show: gone/DOOR.SYS cannot be found"), std::string::npos);
  EXPECT_NE(unread.output.find("DOOR.SYS, DOORWAY layout"), std::string::npos);  // the others are still shown
  EXPECT_EQ(Show({}, cwd).exitCode, 2);
  EXPECT_EQ(Show({"--colour", "DOOR.SYS"}, cwd).exitCode, 2);
}

TEST(Show, HelpAndManualPageTellOfIt) {
  ProgramRun help;
  help.command = {testing_support::HgearsBinary(), "--help"};
  EXPECT_NE(testing_support::RunProgram(help).output.find("hgears --show [--json] PATH..."), std::string::npos);
  const std::string page = testing_support::ReadFile(std::string(HGEARS_MAN_DIR) + "/hgears.1");
  EXPECT_NE(page.find("\n.SH WHAT A DOOR WILL READ\n"), std::string::npos);
  EXPECT_NE(page.find(".B hgears \\-\\-show\n.RB [ \\-\\-json ]"), std::string::npos);
}

// A drop file left by an earlier door start beside the files of a later one.
TEST(Show, LeftoverOfAnEarlierDoorStartIsFlagged) {
  testing_support::TempDir dir;
  WriteFile(dir / "DORINFO1.DEF", "B\r\nS\r\nL\r\nCOM1\r\n2400 BAUD,N,8,1\r\n0\r\nJ\r\nD\r\nC\r\n1\r\n50\r\n45\r\n");
  WriteFile(dir / "DOOR.SYS", "JOHN DOE\r\n2\r\n2400\r\n45\r\nG\r\nA\r\n");
  const utimbuf hourAgo{time(nullptr) - 3600, time(nullptr) - 3600};
  utime((dir / "DOOR.SYS").c_str(), &hourAgo);
  const ProgramResult shown = Show({"."}, dir.Path().string());
  EXPECT_EQ(shown.exitCode, 1);
  EXPECT_NE(shown.output.find("./DOOR.SYS\n  DOOR.SYS, DOORWAY layout (6 lines)\n    Caller \"JOHN DOE\".\n"
                              "    45 minutes left.\n    COM2 at 2400 baud, ANSI.\n  ! is 60 minutes older than "
                              "\"DORINFO1.DEF\" here: an earlier door start left it, and a door may read it first\n"),
            std::string::npos)
      << shown.output;
  EXPECT_EQ(Count(shown.output, " ! "), 1u);
}

}  // namespace

namespace {

bool HoldsC1Byte(const std::string& text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) <= 0x9F; });
}

// A terminal set to code page 437 that takes 8-bit controls reads 0x9B as
// ESC [: no byte from 0x80 to 0x9F of a file's fields, its path or a
// bulletin reaches it, while the glyphs above them stay the PC's own bytes.
// The fields' such bytes are escaped in every set.
TEST(Show, NoC1ByteReachesACodePage437Terminal) {
  testing_support::TempDir dir;
  const std::string room = "caf\xC2\xA2";  // "caf¢", ¢ being 0x9B in code page 437
  std::filesystem::create_directory(dir.Path() / room);
  WriteFile(dir.Path() / room / "DOOR.SYS", "J\x9B" "2J\x9B\x9B\x84\xB0 DOE\r\n2\r\n2400\r\n45\r\nG\r\nA\r\n");
  WriteFile(dir.Path() / room / "1", "Bar \xB0\xB0\x9B" "31m\r\n");
  for (const char* charset : {"cp437", "utf-8", "ascii"}) {
    SCOPED_TRACE(charset);
    const ProgramResult shown = Show({room}, dir.Path().string(), {{"HGEARS_CHARSET", charset}, {"TERM", "xterm"}}, true);
    EXPECT_EQ(shown.exitCode, 0) << shown.output;
    EXPECT_NE(shown.output.find("\"J\\x9B2J\\x9B\\x9B\\x84"), std::string::npos) << shown.output;
    if (std::string(charset) != "utf-8") {
      EXPECT_FALSE(HoldsC1Byte(shown.output)) << shown.output;
    }
    if (std::string(charset) == "cp437") {
      EXPECT_NE(shown.output.find("\xB0 DOE"), std::string::npos) << shown.output;  // a glyph above them as it is
      EXPECT_NE(shown.output.find("Bar \xB0\xB0"), std::string::npos) << shown.output;
    }
  }
}

}  // namespace

namespace {

std::string OtherBoards(const std::string& path) {
  return std::string(HGEARS_SOURCE_DIR) + "/tests/fixtures/other_boards/" + path;
}

// Other boards' files through the built program: notes and no fault, so
// the exit code is 0; a DOS path as the sysop types it.
TEST(Show, OtherBoardsFilesAreNoFault) {
  std::vector<std::string> paths;
  for (const char* path : {"chain/wwiv4", "chain/wwiv5", "door_sys/port_locked", "door_sys/lf", "dorinfo/local",
                           "dorinfo/colon", "callinfo", "sfdoors/32", "sfdoors/39", "door32/lf", "exitinfo/452",
                           "exitinfo/902", "exitinfo/2363"}) {
    paths.push_back(OtherBoards(path));
  }
  const ProgramResult shown = Show(paths, "/");
  EXPECT_EQ(shown.exitCode, 0) << shown.output << shown.errors;
  EXPECT_EQ(Count(shown.output, " ! "), 0u) << shown.output;
  EXPECT_NE(shown.output.find("  path to the MAIN directory         \"C:\\BBS\\\"\n"), std::string::npos) << shown.output;
  // Each EXITINFO.BBS family by its own layout, what a door reads first.
  for (const char* format : {"early QuickBBS form (one 452-byte record)", "QuickBBS 2.75 (one 902-byte record)",
                             "RemoteAccess 2.x (one 2363-byte record)"}) {
    EXPECT_NE(shown.output.find(std::string("  EXITINFO.BBS, ") + format +
                                "\n    Caller \"JANE ROE\", security 50000.\n    59 minutes left.\n"
                                "    38400 baud, ANSI.\n"),
              std::string::npos)
        << format;
  }
  EXPECT_NE(shown.output.find("    1320   450  menu stack"), std::string::npos);  // RemoteAccess 2.x's own fields
  EXPECT_NE(shown.output.find("    2277     1  RIP version"), std::string::npos);
  paths.insert(paths.begin(), "--json");
  const ProgramResult json = Show(paths, "/");
  EXPECT_EQ(Count(json.output, "\"severity\":\"fault\""), 0u);
  EXPECT_GT(Count(json.output, "\"severity\":\"note\""), 10u) << json.output;

  const ProgramResult seconds = Show({OtherBoards("door32/seconds/DOOR32.SYS")}, "/");
  EXPECT_EQ(seconds.exitCode, 1) << seconds.output;

  // A line left out is said once, where it seems to be; the rest is in place.
  const ProgramResult missing = Show({OtherBoards("door_sys/missing_line/DOOR.SYS")}, "/");
  EXPECT_EQ(missing.exitCode, 1) << missing.output;
  EXPECT_NE(missing.output.find("a line seems missing after line 9"), std::string::npos) << missing.output;
  EXPECT_NE(missing.output.find("lines 10 to 30 read as lines 11 to 31"), std::string::npos) << missing.output;
  EXPECT_EQ(Count(missing.output, " ! "), 1u) << missing.output;
}

}  // namespace

namespace {

// --show on a host directory explains the lookup a door start would make
// there, and a real door start then does as it says: finds the record it
// names, or ends with errorlevel 1. The explanation writes nothing.
TEST(Show, TheCallerLookupIsExplainedAsADoorStartMakesIt) {
  struct Case {
    const char* what;
    board::CallerLine caller;
    std::vector<std::string> users;
    std::string index;  // hgears.ndx's bytes, or none
    const char* said;
    bool found;
  } cases[] = {
      {"a whole name", {}, {"MARY ROE", "JOHN DOE"}, "", "The scan finds the whole name in record 2, \"JOHN DOE\"", true},
      {"an index still right", {}, {"MARY ROE", "JOHN DOE"}, std::string("\x02\0\0\0", 4),
       "The name index points at record 2, which still holds \"JOHN DOE\"", true},
      {"an index gone stale", {}, {"JOHN DOE", "MARY ROE"}, std::string("\x02\0\0\0", 4),
       "record 2, \"MARY ROE\", which no longer holds the caller", true},
      {"a part at word edges", {.firstName = "BOB", .lastName = ";"}, {"BOBBY SMITH", "BIG BOB SMITH"}, "",
       "record 2, \"BIG BOB SMITH\", holds it as whole words of a longer name", true},
      {"tabs between the words", {.firstName = "JOHN\tDOE", .lastName = "X"}, {"JOHN DOE"}, "",
       "No record of the 1 in USER.CTL holds", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    door_cycle::Board board;
    std::vector<hgears::UserRecord> users;
    for (const std::string& name : c.users) users.push_back(board::User(name));
    board.WriteUsers(users);
    board.WriteCaller(c.caller);
    if (!c.index.empty()) WriteFile(board.HostFile("hgears.ndx"), c.index);
    const auto before = Snapshot(board.dir.Path());
    const ProgramResult shown = Show({}, "/", {{"GTPATH", board.hostDir}, {"LANG", "C.UTF-8"}});
    EXPECT_EQ(Snapshot(board.dir.Path()), before);
    EXPECT_NE(shown.output.find(": the caller lookup\n"), std::string::npos) << shown.output;
    EXPECT_NE(shown.output.find(c.said), std::string::npos) << shown.output;
    EXPECT_EQ(shown.output.find("  ! the caller is not found") == std::string::npos, c.found) << shown.output;
    EXPECT_EQ(board.Hgears({"GAP", "C:\\DOORS\\GAME"}, "1991-12-21 14:10:00").exitCode, c.found ? 0 : 1);
  }
}

// A door start opens USER.CTL in GT.CNF's LR directory when the settings
// recognize a network; the explanation reads the same one.
TEST(Show, TheCallerLookupReadsTheUserBaseWhereGtCnfPutsIt) {
  struct Case {
    const char* what;
    bool network;
    bool sharedBase;  // USER.CTL in C:\USERS
    const char* said;
    const char* finding;
    int doorStart;
  } cases[] = {
      {"a shared user base", true, true, "GT.CNF's LR line puts the user base in \"C:\\USERS\\\"", "", 0},
      {"no network recognized", false, true, "the settings do not recognize a network", "", 1},
      {"no USER.CTL in LR's directory", true, false, "GT.CNF's LR line puts the user base in",
       "  ! USER.CTL in \"C:\\USERS\\\" is not there: the door start cannot read the user base", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    door_cycle::Board board;
    std::filesystem::create_directories(board.dir.Path() / "USERS");
    board.WriteGtCnf({{"LR", "C:\\USERS"}});
    hgears::SysopSettings settings = hgears::DefaultSettings();
    settings.recognizeNetwork = c.network ? 1 : 0;
    board.WriteSettings(settings);
    board.WriteUsers({board::User("MARY ROE")});
    if (c.sharedBase) board.WriteUsers({board::User("MARY ROE"), board::User("JOHN DOE")}, board.dir / "USERS/");
    const ProgramResult shown =
        Show({}, "/", {{"GTPATH", board.hostDir}, {"HGEARS_DRIVE_C", board.dir.Path().string()}, {"LANG", "C.UTF-8"}});
    EXPECT_NE(shown.output.find(c.said), std::string::npos) << shown.output;
    if (c.doorStart == 0) {
      EXPECT_NE(shown.output.find("The scan finds the whole name in record 2, \"JOHN DOE\""), std::string::npos)
          << shown.output;
    } else if (c.doorStart == 1) {
      EXPECT_NE(shown.output.find("No record of the 1 in USER.CTL holds"), std::string::npos) << shown.output;
    } else {
      EXPECT_NE(shown.output.find(c.finding), std::string::npos) << shown.output;
    }
    EXPECT_EQ(board.Hgears({"GAP", "C:\\DOORS\\GAME"}, "1991-12-21 14:10:00").exitCode, c.doorStart);
  }
}

}  // namespace
