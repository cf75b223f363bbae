/*
 * Checks how lines of a door list become names and numbered table entries. The name rule is tested
 * on single strings, while the list tests go through a real file, so line splitting and numbering
 * are covered too. A door's number is its line's position, counted from 1.
 */
#include <gtest/gtest.h>

#include <string>

#include "logrep/door_list.h"
#include "support/temp_dir.h"

namespace hgearlog {
namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

// Word 2 loses its first and last characters whatever they are, so "AB" gives an empty name.
TEST(DoorNameOf, TakesWordTwoWithoutItsBracketsAndUnderscores) {
  struct Case {
    std::string line, name;
  } cases[] = {
      {"MOON [Moon_Miner_3] C:\\DOORS\\MOON", "Moon Miner 3"},
      {"X [Moon_Miner_3]", "Moon Miner 3"},
      // 20 characters: the first 15 of the inner 18.
      {"X [A_b_c_d_e_f_g_h_i_j]", "A b c d e f g h"},
      {"X [Trade_Wars_2002_Deluxe] y", "Trade Wars 2002"},
      // As the last word, word 2 keeps its trailing blank, which is dropped
      // instead of the closing bracket.
      {"X [Moon_Miner] ", "Moon Miner]"},
      {"ONEWORD", ""},
      {"", ""},
      {"     ", ""},
      {"X A", ""},
      {"X AB", ""},
      {"X [A]", "A"},
      {"  X   [Lead]  more", "Lead"},
  };
  for (const auto& c : cases) EXPECT_EQ(DoorNameOf(c.line), c.name) << c.line;
}

// Returns the count of lines that found no place in the table. The file object is declared after
// the directory, so it is destroyed first.
long long ReadList(const std::string& bytes, DoorTable& table) {
  TempDir dir;
  WriteFile(dir / "GTDDIR.BBS", bytes);
  platform::File file = platform::FileSystem({}, dir.Path().string())
                            .Open(dir / "GTDDIR.BBS", platform::OpenMode::kRead);
  return ReadDoorList(file, table);
}

TEST(ReadDoorList, EveryLineIsADoorWhateverItHolds) {
  DoorTable table;
  ReadList("A [One]\r\nB\r\n\r\nD [Four_4]\r\n   \r\nF [Six]\r\nG [Seven]\r\nH [Eight]\r\n"
           "I [Nine]\r\nJ [Ten]\r\nK [Eleven]\r\nL [Twelve]",
           table);
  EXPECT_EQ(table.doorCount, 12);
  EXPECT_EQ(table[1].doorName, "One");
  EXPECT_EQ(table[2].doorName, "");  // one word: number kept, no name
  EXPECT_EQ(table[3].doorName, "");
  EXPECT_EQ(table[4].doorName, "Four 4");
  EXPECT_EQ(table[12].doorName, "Twelve");  // the last line needs no line end
}

TEST(ReadDoorList, LinesAfterThe999thAreCountedAsIgnored) {
  std::string bytes;
  for (int n = 1; n <= 1004; ++n) bytes += "D" + std::to_string(n) + " [Door_" + std::to_string(n) + "]\r\n";
  DoorTable table;
  // 1004 lines less 999 places leaves 5.
  EXPECT_EQ(ReadList(bytes, table), 5);
  EXPECT_EQ(table.doorCount, 999);
  EXPECT_EQ(table[999].doorName, "Door 999");
}

}  // namespace
}  // namespace hgearlog
