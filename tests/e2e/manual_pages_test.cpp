// The manual pages as `man` shows them: no warning from the formatter, the
// version of the product, every door type of the table and every environment
// variable the programs read; the file formats' page gives each drop file the
// size that hgears writes.
#include <gtest/gtest.h>

#include <string>

#include "common/product.h"
#include "doorif/dropfiles/door_types.h"
#include "door_cycle_support.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ProgramRun;

// `page` is a name, as hgears, or a name and section, as hatchgear-files.5.
std::string PagePath(const std::string& page) {
  return std::string(HGEARS_MAN_DIR) + "/" + page + (page.find('.') == std::string::npos ? ".1" : "");
}

// What `man` shows of the page, with the formatter's warnings left out.
std::string Rendered(const std::string& page) {
  ProgramRun run;
  run.command = {"man", "-l", PagePath(page)};
  run.env = {{"MANWIDTH", "80"}};
  auto result = testing_support::RunProgram(run);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  return result.output;
}

TEST(ManualPages, FormatWithoutWarnings) {
  for (const std::string page :
       {"hgears", "hgearlog", "hgears-mkboard", "hgears-user", "hgears-node", "hatchgear-files.5"}) {
    ProgramRun run;
    run.command = {"sh", "-c", "man --warnings -l \"$0\" 2>&1 >/dev/null", PagePath(page)};
    auto result = testing_support::RunProgram(run);
    EXPECT_EQ(result.exitCode, 0) << page;
    EXPECT_EQ(result.output, "") << page;
  }
}

TEST(ManualPages, CarryTheVersionAndTheEnvironment) {
  const std::string footer = "Hatchgear " + std::string(common::kVersion);
  const std::string hgears = Rendered("hgears");
  const std::string hgearlog = Rendered("hgearlog");
  EXPECT_NE(hgears.find(footer), std::string::npos);
  EXPECT_NE(hgearlog.find(footer), std::string::npos);
  for (const char* variable : {"GTPATH", "HGEARS_DRIVE_x", "HGEARS_COM1 .. HGEARS_COM4", "HGEARS_NAMES",
                               "TERM, NO_COLOR", "LC_ALL, LC_CTYPE, LANG", "HGEARS_CHARSET"}) {
    EXPECT_NE(hgears.find("\n       " + std::string(variable)), std::string::npos) << variable;
  }
  for (const char* variable : {"GTPATH", "HGEARS_DRIVE_x", "TERM, NO_COLOR", "LC_ALL, LC_CTYPE, LANG", "HGEARS_CHARSET"}) {
    EXPECT_NE(hgearlog.find("\n       " + std::string(variable)), std::string::npos) << variable;
  }
}

// A door type added to the table needs its entry in the page.
TEST(ManualPages, HgearsListsEveryDoorType) {
  const std::string source = testing_support::ReadFile(PagePath("hgears"));
  const std::size_t section = source.find("\n.SH DOOR TYPES\n");
  ASSERT_NE(section, std::string::npos);
  const std::size_t end = source.find("\n.SH ", section + 1);
  for (const auto& row : hgears::DoorTypes()) {
    const std::size_t entry = source.find("\n.TP\n.B " + std::string(row.keyword) + "\n", section);
    EXPECT_LT(entry, end) << row.keyword;
  }
}

// What the page says of a drop file, under its heading in DROP FILES, and
// what a door start writes: the lines of a text file, the bytes of a binary.
TEST(ManualPages, FileFormatsGiveTheSizeOfEachDropFile) {
  struct Case {
    const char* doorType;
    const char* file;
    const char* heading;  // the .SS line
    const char* said;     // in the section
    std::size_t lines;    // 0: a binary file of `bytes`
    std::size_t bytes;
  };
  const Case cases[] = {
      {"GAP", "DOOR.SYS", "DOOR.SYS (GAP)", "31 lines", 31, 0},
      {"DRWY", "DOOR.SYS", "DOOR.SYS (DRWY)", "6 lines", 6, 0},
      {"QBBS", "DORINFO1.DEF", "DORINFO\\fIn\\fP.DEF (QBBS, RBBS, RA)", "12 lines", 12, 0},
      {"RA", "EXITINFO.BBS", "EXITINFO.BBS (RA)", "1493 bytes", 0, 1493},
      {"WC", "CALLINFO.BBS", "CALLINFO.BBS (WC)", "36 lines", 36, 0},
      {"UI", "USERINFO.TXT", "USERINFO.TXT (UI)", "5 lines", 5, 0},
      {"GENERIC", "GENERIC.SYS", "GENERIC.SYS (GENERIC)", "3 lines", 3, 0},
      {"WWIVGATE", "GT-WWIV.BAT", "GT\\-WWIV.BAT (WWIVGATE), GT\\-QBBS.BAT (QBBSGATE)", "One line", 1, 0},
      {"12", "PCBOARD.SYS", "PCBOARD.SYS, USERS, PCBOARD.DAT (12 and 14)", "PCBOARD.SYS (12), 128 bytes", 0, 128},
      {"12", "USERS", "PCBOARD.SYS, USERS, PCBOARD.DAT (12 and 14)", "USERS (12): two records of 256", 0, 512},
      {"12", "PCBOARD.DAT", "PCBOARD.SYS, USERS, PCBOARD.DAT (12 and 14)", "PCBOARD.DAT (12): 136 lines", 136, 0},
      {"14", "PCBOARD.SYS", "PCBOARD.SYS, USERS, PCBOARD.DAT (12 and 14)", "PCBOARD.SYS (14), 128 bytes", 0, 128},
      {"14", "USERS", "PCBOARD.SYS, USERS, PCBOARD.DAT (12 and 14)", "USERS (14): two records of 400", 0, 800},
      {"14", "PCBOARD.DAT", "PCBOARD.SYS, USERS, PCBOARD.DAT (12 and 14)", "PCBOARD.DAT (14): 152 lines", 152, 0},
      {"SF", "SFDOORS.DAT", "SFDOORS.DAT (SF)", "28 lines", 28, 0},
      {"WWIV", "CHAIN.TXT", "CHAIN.TXT (WWIV)", "30 lines", 30, 0},
      {"OO", "BBSINFO.OO", "BBSINFO.OO (OO)", "4 lines", 4, 0},
      {"DOOR32", "DOOR32.SYS", "DOOR32.SYS (DOOR32)", "11 lines", 11, 0},
      {"BBSDEV", "BBSDEV.DRP", "BBSDEV.DRP (BBSDEV)", "19 lines", 19, 0},
  };
  const std::string page = testing_support::ReadFile(PagePath("hatchgear-files.5"));
  door_cycle::Board board;
  board.WriteUsers({board::User("JOHN DOE")});
  for (const Case& c : cases) {
    const std::size_t at = page.find("\n.SS " + std::string(c.heading) + "\n");
    ASSERT_NE(at, std::string::npos) << c.heading;
    const std::size_t end = page.find("\n.S", at + 1);
    EXPECT_NE(page.substr(at, end - at).find(c.said), std::string::npos) << c.heading << ": " << c.said;

    const auto result = board.Hgears({c.doorType, "C:\\DOORS\\GAME"}, "1991-12-21 14:05:09");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string bytes = testing_support::ReadFile(board.doorDir + c.file);
    if (c.lines != 0) {
      EXPECT_EQ(door_cycle::Lines(bytes).size(), c.lines) << c.doorType << " " << c.file;
      EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << c.doorType << " " << c.file;
    } else {
      EXPECT_EQ(bytes.size(), c.bytes) << c.doorType << " " << c.file;
    }
  }
}

}  // namespace
