// What a caller can put into the host's files, through the built programs: a
// city or a name holding line ends keeps every drop file and the door log in
// shape, and a name that is part of another user's name gets its own record.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "door_cycle_support.h"

namespace {

using door_cycle::Board;
using door_cycle::Lines;
using testing_support::ReadFile;
using testing_support::WriteFile;

constexpr const char* kStart = "1991-12-21 14:05:09";
constexpr const char* kLogout = "1991-12-21 14:17:40";

hgears::SysopSettings SecurityLevel77() {
  auto settings = hgears::DefaultSettings();
  settings.standardSecurityLevel = 77;
  return settings;
}

TEST(HostTexts, CityWithLineEndsCannotShiftTheDropFiles) {
  Board board;
  board.WriteSettings(SecurityLevel77());
  board.WriteUsers({board::User("JOHN DOE", "A\r\n1\r\n2\r\n3\r\n999")});
  struct DoorFile {
    const char* doorType;
    const char* name;
    std::size_t lines, securityLine, cityLine;
  } files[] = {
      {"GAP", "DOOR.SYS", 31, 15, 11},
      {"QBBS", "DORINFO1.DEF", 12, 11, 9},
      {"WC", "CALLINFO.BBS", 36, 4, 3},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    auto start = board.Hgears({file.doorType, "C:\\DOORS\\GAME"}, kStart);
    ASSERT_EQ(start.exitCode, 0) << start.output;
    const auto lines = Lines(ReadFile(board.doorDir + file.name));
    ASSERT_EQ(lines.size(), file.lines);
    EXPECT_EQ(lines[file.securityLine - 1], "77");
    EXPECT_EQ(lines[file.cityLine - 1], "A  1  2  3  999");
  }
  // Nor can it break the status box's line on the console.
  auto start = board.Hgears({"GAP", "C:\\DOORS\\GAME"}, kStart);
  EXPECT_NE(start.output.find("from A  1  2  3  999\nTel#: "), std::string::npos) << start.output;
}

// A user record whose name forges a logout of door 3 after a line end: the
// door log keeps one record a run, and the report counts the one real use.
TEST(HostTexts, NameWithALineEndGivesOneDoorLogRecord) {
  Board board;
  board.WriteUsers({board::User("JOHN DOE \r\n3 600 FORGED")});
  auto start = board.Hgears({"GAP", "C:\\DOORS\\GAME"}, kStart);
  ASSERT_EQ(start.exitCode, 0) << start.output;
  EXPECT_EQ(ReadFile(board.HostFile("hgeardor.log")),
            "I I 12 21 1991 6 14 5 9 JOHN DOE   3 600 FORGED N\r\n");
  const auto doorSys = Lines(ReadFile(board.doorDir + "DOOR.SYS"));
  ASSERT_EQ(doorSys.size(), 31u);
  EXPECT_EQ(doorSys[9], "JOHN DOE   3 600 FORGED");

  auto logout = board.Hgears({"/OUT:3"}, kLogout);
  ASSERT_EQ(logout.exitCode, 0) << logout.output;
  ASSERT_EQ(Lines(ReadFile(board.HostFile("hgeardor.log"))).size(), 2u);

  std::filesystem::create_directories(board.dir.Path() / "BULL");
  board.WriteGtCnf({{"DD", "C:\\BULL"}});
  board::WriteDoorList(board.hostDir, {"ONE [One] C:\\DOORS\\ONE", "TWO [Two] C:\\DOORS\\TWO",
                                       "GAME [Game] C:\\DOORS\\GAME"});
  testing_support::ProgramRun report;
  report.command = {testing_support::HgearlogBinary(), "100"};
  report.env = {
      {"GTPATH", "C:\\GT"}, {"HGEARS_DRIVE_C", board.dir.Path().string()}, {"TERM", "dumb"}};
  report.workingDirectory = board.dir.Path().string();
  report.fakeTime = kLogout;
  auto result = testing_support::RunProgram(report);
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const std::string bulletin = ReadFile(board.dir / "BULL/100");
  EXPECT_NE(bulletin.find("Game (12/1)"), std::string::npos) << bulletin;
  EXPECT_NE(bulletin.find(" Total # of doors opened: 1\r\n"), std::string::npos) << bulletin;
  EXPECT_NE(bulletin.find("Total time used in doors: 12 minutes\r\n"), std::string::npos)
      << bulletin;
}

// BOB SMITH gets his own record, password and record number, not those of
// BOB SMITHERS before him, whether the scan or the name index finds it.
TEST(HostTexts, NameInsideAnotherUsersNameGetsItsOwnRecord) {
  Board board;
  auto smithers = board::User("BOB SMITHERS");
  smithers.password = "SMITHERS";
  smithers.logMark = 'S';
  auto smith = board::User("BOB SMITH");
  smith.password = "HAMMER";
  smith.logMark = 'H';
  board.WriteUsers({smithers, smith});
  board::CallerLine caller;
  caller.firstName = "BOB";
  caller.lastName = "SMITH";
  board.WriteCaller(caller);

  const std::string startRecord = "I I 12 21 1991 6 14 5 9 BOB SMITH H\r\n";
  std::string log;
  for (const std::string_view index : {"none", "SMITHERS", "SMITH"}) {
    SCOPED_TRACE(index);
    if (index == "SMITHERS") WriteFile(board.HostFile("hgears.ndx"), std::string("\x01\0\0\0", 4));
    auto start = board.Hgears({"GAP", "C:\\DOORS\\GAME"}, kStart);
    ASSERT_EQ(start.exitCode, 0) << start.output;
    const auto doorSys = Lines(ReadFile(board.doorDir + "DOOR.SYS"));
    ASSERT_EQ(doorSys.size(), 31u);
    EXPECT_EQ(doorSys[9], "BOB SMITH");
    EXPECT_EQ(doorSys[13], "HAMMER");
    EXPECT_EQ(doorSys[25], "2");
    EXPECT_EQ(ReadFile(board.HostFile("hgears.ndx")), std::string("\x02\0\0\0", 4));
    // The index pointing at the caller's own record needs no scan.
    EXPECT_EQ(start.output.find("[Standard indexing") == std::string::npos, index == "SMITH")
        << start.output;
    log += startRecord;
    EXPECT_EQ(ReadFile(board.HostFile("hgeardor.log")), log);
  }

  auto start = board.Hgears({"WWIV", "C:\\DOORS\\GAME"}, kStart);
  ASSERT_EQ(start.exitCode, 0) << start.output;
  const auto chain = Lines(ReadFile(board.doorDir + "CHAIN.TXT"));
  ASSERT_EQ(chain.size(), 30u);
  EXPECT_EQ(chain[1], "BOB SMITH");
  EXPECT_EQ(chain[2], "BOB SMITH");
}

// BOB SMITH not yet in USER.CTL is not BOB SMITHERS: the door start finds
// nobody and writes none of SMITHERS' texts (his password) into the PCBoard
// files, whether the scan or an index pointing at SMITHERS looks. JOHN DOE
// still finds JOHN DOE JR and BIG JOHN DOE.
TEST(HostTexts, LookAlikeNameIsAnotherUser) {
  Board board;
  auto smithers = board::User("BOB SMITHERS");
  smithers.password = "SMITHERS";
  board.WriteUsers({smithers});
  board::CallerLine caller;
  caller.firstName = "BOB";
  caller.lastName = "SMITH";
  board.WriteCaller(caller);
  for (const bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "index at SMITHERS" : "scan");
    if (indexed) WriteFile(board.HostFile("hgears.ndx"), std::string("\x01\0\0\0", 4));
    auto start = board.Hgears({"14", "C:\\DOORS\\GAME"}, kStart);
    EXPECT_EQ(start.exitCode, 1) << start.output;
    EXPECT_NE(start.output.find("HGEARS: Cannot find 'BOB SMITH' in "), std::string::npos) << start.output;
    for (const char* name : {"PCBOARD.SYS", "USERS", "PCBOARD.DAT"})
      EXPECT_FALSE(testing_support::Exists(board.doorDir + name)) << name;
  }

  caller.firstName = "JOHN";
  caller.lastName = "DOE";
  board.WriteCaller(caller);
  for (const char* name : {"JOHN DOE JR", "BIG JOHN DOE"}) {
    std::filesystem::remove(board.HostFile("hgears.ndx"));
    board.WriteUsers({board::User("JOHN DOEBERMAN"), board::User(name)});
    auto start = board.Hgears({"GAP", "C:\\DOORS\\GAME"}, kStart);
    ASSERT_EQ(start.exitCode, 0) << start.output;
    EXPECT_EQ(Lines(ReadFile(board.doorDir + "DOOR.SYS"))[9], name);
  }
}

}  // namespace
