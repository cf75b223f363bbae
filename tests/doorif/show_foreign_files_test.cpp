// Drop files as other boards write them, from hand-made fixtures: the 52-line
// DOOR.SYS, DORINFO1.DEF with a 13th line, DOOR32.SYS with each comm type.
#include <gtest/gtest.h>

#include <string>

#include "doorif/inspect/file_decoder.h"
#include "support/temp_dir.h"

namespace {

std::string Fixture(const std::string& name) {
  return testing_support::ReadFile(std::string(HGEARS_SOURCE_DIR) + "/tests/fixtures/other_boards/" + name);
}

// The shown value of the field at line `line`, after checking nothing in the
// file is flagged.
struct Read {
  explicit Read(const std::string& path, const std::string& name)
      : report(hgears::inspect::InspectFile(name, Fixture(path), {})) {
    EXPECT_EQ(report.error, "");
    EXPECT_FALSE(report.Flagged()) << path;
  }
  std::string Shown(std::size_t line) const { return line <= report.rows.size() ? report.rows[line - 1].value.shown : ""; }
  hgears::inspect::FileReport report;
};

TEST(OtherBoards, FiftyTwoLineDoorSys) {
  const Read door("DOOR.SYS", "DOOR.SYS");
  EXPECT_EQ(door.report.format, "DOOR.SYS as other boards write it (52 lines)");
  ASSERT_EQ(door.report.rows.size(), 52u);
  EXPECT_EQ(door.report.rows[31].name, "caller's birthdate");
  EXPECT_EQ(door.Shown(32), "07/04/68 (4 Jul 1968)");
  EXPECT_EQ(door.Shown(37), "04:30");
  EXPECT_EQ(door.Shown(38), "Y (yes)");
  EXPECT_EQ(door.Shown(52), "93");
}

TEST(OtherBoards, DorinfoWithAThirteenthLine) {
  const Read dorinfo("DORINFO1.DEF", "DORINFO1.DEF");
  EXPECT_EQ(dorinfo.report.format, "DORINFOn.DEF with a 13th line");
  EXPECT_EQ(dorinfo.Shown(5), "38400 BAUD,N,8,1");
  EXPECT_EQ(dorinfo.Shown(10), "2 (AVATAR)");
  EXPECT_EQ(dorinfo.Shown(13), "\"-1\" (FOSSIL in use)");
}

TEST(OtherBoards, Door32SysOfEachCommType) {
  struct Case {
    const char* dir;
    const char* commType;
    const char* speed;
  } cases[] = {{"local", "0 (local)", "0 (local caller)"},
               {"serial", "1 (serial)", "57600"},
               {"telnet", "2 (telnet (socket))", "115200"}};
  for (const Case& c : cases) {
    const Read door32(std::string("door32/") + c.dir + "/DOOR32.SYS", "DOOR32.SYS");
    EXPECT_EQ(door32.Shown(1), c.commType);
    EXPECT_EQ(door32.Shown(3), c.speed);
    EXPECT_EQ(door32.Shown(7), "\"JRoe\"");
  }
}

}  // namespace
