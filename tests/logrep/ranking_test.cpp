#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logrep/ranking.h"

namespace hgearlog {
namespace {

// A table of doors named "D1", "D2", ... with the given minutes and uses.
DoorTable TableOf(const std::vector<std::pair<std::int32_t, std::uint16_t>>& doors) {
  DoorTable table;
  table.doorCount = static_cast<int>(doors.size());
  for (int n = 1; n <= table.doorCount; ++n) {
    table[n] = {"D" + std::to_string(n), doors[static_cast<std::size_t>(n - 1)].first,
                doors[static_cast<std::size_t>(n - 1)].second};
  }
  return table;
}

std::vector<std::string> NamesOf(const DoorTable& table, int count) {
  std::vector<std::string> names;
  for (int n = 1; n <= count; ++n) names.push_back(table[n].doorName);
  return names;
}

TEST(RankDoors, MostMinutesFirstAndEqualMinutesLaterDoorFirst) {
  DoorTable table = TableOf({{5, 1}, {60, 3}, {50, 1}, {0, 0}, {120, 2}, {5, 2}, {50, 4}, {0, 0}});
  RankDoors(table);
  EXPECT_EQ(NamesOf(table, 8),
            (std::vector<std::string>{"D5", "D2", "D7", "D3", "D6", "D1", "D8", "D4"}));
  // Names, minutes and uses move together.
  EXPECT_EQ(table[3].doorMinutes, 50);
  EXPECT_EQ(table[3].doorOpens, 4);
}

TEST(RankDoors, OnlyTheListedDoorsAreSorted) {
  DoorTable table = TableOf({{1, 1}, {2, 1}});
  table[3] = {"", 99, 1};  // a door the log names but the list does not
  RankDoors(table);
  EXPECT_EQ(NamesOf(table, 3), (std::vector<std::string>{"D2", "D1", ""}));
  EXPECT_EQ(table[3].doorMinutes, 99);

  DoorTable empty;
  RankDoors(empty);  // no doors: nothing to do
  EXPECT_EQ(empty[1].doorMinutes, 0);
}

TEST(ListedCount, LeadingActiveEntriesUpToTheFirstIdleOne) {
  EXPECT_EQ(ListedCount(TableOf({{10, 1}, {0, 1}, {5, 0}, {0, 0}, {7, 1}})), 3);
  EXPECT_EQ(ListedCount(TableOf({{0, 0}, {7, 1}})), 0);
  EXPECT_EQ(ListedCount(DoorTable{}), 0);

  // Entries beyond the door list are reached when every entry before is active.
  DoorTable table = TableOf({{10, 1}, {4, 1}});
  table[3] = {"", 3, 1};
  EXPECT_EQ(ListedCount(table), 3);

  DoorTable full;
  for (int n = 1; n <= kMaxDoors; ++n) full[n].doorOpens = 1;
  EXPECT_EQ(ListedCount(full), kMaxDoors);
}

}  // namespace
}  // namespace hgearlog
