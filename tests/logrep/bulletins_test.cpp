#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logrep/bulletins.h"
#include "logrep/door_list.h"
#include "logrep/report_fixture.h"

namespace hgearlog {
namespace {

using report_fixture::AnsiDoor;
using report_fixture::Bar;
using report_fixture::kCF;
using report_fixture::kHF;
using report_fixture::kOF;
using report_fixture::kWU;

ReporterConfig TestColours() {
  ReporterConfig config;
  config.colourHF = 14;
  config.colourOF = 3;
  config.colourWR = 9;
  config.colourWF = 11;
  config.colourCF = 1;
  config.colourWU = 10;
  config.todayMonth = 12;
  config.todayDay = "21";
  config.todayYear = "1991";
  return config;
}

TEST(DoorLine, LongFiguresCutTheNameFromItsEnd) {
  struct Case {
    std::int32_t minutes;
    std::uint16_t opens;
    std::string label;
  } cases[] = {
      {1234, 56, "     Moon Mine (1234/56): "},  // the final r is cut
      {345, 12, "     Moon Miner (345/12): "},
      {5, 1, "        Moon Miner (5/1): "},
      // The widest figures leave only the blanks in front of the name.
      {2147483647, 65535, "      (2147483647/65535): "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DoorLine({"Moon Miner", c.minutes, c.opens}, c.minutes), c.label + Bar(50)) << c.minutes;
  }
  EXPECT_EQ(DoorLine({"", 3, 1}, 3), std::string(19, ' ') + "(3/1): " + Bar(50));
}

TEST(DoorLine, BarScalesToTheTopDoor) {
  struct Case {
    std::int32_t minutes, top;
    int blocks;
  } cases[] = {
      {120, 120, 50}, {60, 120, 25}, {1, 120, 0}, {7, 120, 2}, {0, 0, 0}, {0, 5, 0},
      // Minutes times 50 beyond 32 bits still scale right.
      {2000000000, 2147483647, 46}, {2147483647, 2147483647, 50},
  };
  for (const auto& c : cases) {
    const std::string line = DoorLine({"Door", c.minutes, 1}, c.top);
    EXPECT_EQ(line.substr(26), Bar(c.blocks)) << c.minutes << " of " << c.top;
  }
}

TEST(AnsiDoorLine, ColoursTheFiguresAndKeepsTheBlocks) {
  const ReporterConfig config = TestColours();
  struct Case {
    std::string plain, ansi;
  } cases[] = {
      {"       Trade Wars (60/3): " + Bar(3), AnsiDoor("       Trade Wars ", "60", "3", 3)},
      {"              Tiny (1/1): " + Bar(0), AnsiDoor("              Tiny ", "1", "1", 0)},
      // A "(" in the name splits there; the figures keep all their characters.
      {"   Moon Miner (new (7/2): " + Bar(2), AnsiDoor("   Moon Miner ", "new (7", "2", 2)},
      // Each mark is the first of the whole line: a "/" in the name comes
      // before the "(", so nothing lies between them and the uses piece runs
      // from the name's "/" to the figures' ")".
      {DoorLine({"AC/DC Rock", 5, 1}, 250), AnsiDoor("        AC/DC Rock ", "", "DC Rock (5/1", 1)},
      // A ")" kept in the name comes before the "/": the uses piece is empty.
      {DoorLine({DoorNameOf("MOON [Moon_(x)_Miner] C:\\MOON"), 345, 12}, 690),
       AnsiDoor(" Moon ", "x) Miner (345", "", 25)},
      {DoorLine({"Odd (a/b)", 12, 4}, 150), AnsiDoor("        Odd ", "a", "b", 4)},
      // A block or a bar end in the name leaves the bar as it is.
      {DoorLine({"Hi\xB0There", 9, 1}, 90), AnsiDoor("          Hi\xB0There ", "9", "1", 5)},
      {DoorLine({"Hi\xDDThere", 9, 1}, 90), AnsiDoor("          Hi\xDDThere ", "9", "1", 5)},
      // Marks in any order, or none, give empty pieces and no fault.
      {")/(", kHF + ")/" + kOF + "(" + kCF + kOF + "/" + kCF + kOF + "): " + kWU + Bar(0)},
      {"", AnsiDoor("", "", "", 0)},
  };
  for (const auto& c : cases) EXPECT_EQ(AnsiDoorLine(c.plain, config), c.ansi) << c.plain;
}

TEST(PlainBulletin, WithoutLogLinesThereIsNoStartDate) {
  DoorTable table;
  EXPECT_NE(PlainBulletin(table, 0, "", TestColours())
                .find("\r\n              Door History from  through Dec 21, 1991\r\n"),
            std::string::npos);
}

TEST(Bulletins, ColoursOutsideTheTableGiveNoSequence) {
  ReporterConfig config = TestColours();
  config.colourHF = 0;
  config.colourOF = 16;
  config.colourCF = -1;
  config.colourWU = 7;
  EXPECT_EQ(AnsiDoorLine(DoorLine({"Door", 5, 1}, 250), config),
            "              Door (5/1): \x1b[0m" + Bar(1));
}

}  // namespace
}  // namespace hgearlog
