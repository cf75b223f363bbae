#include "logrep/ranking.h"

#include <algorithm>

namespace hgearlog {

void RankDoors(DoorTable& table) {
  const auto first = table.entries.begin() + 1;
  const auto last = first + table.doorCount;
  // A stable ascending insertion sort: each entry goes after every earlier one
  // whose minutes are less than or equal to its own. Reversing the result then
  // puts equal minutes in descending order of door number.
  for (auto next = first + (table.doorCount > 0 ? 1 : 0); next < last; ++next) {
    const auto place = std::upper_bound(first, next, next->doorMinutes,
                                        [](std::int32_t minutes, const DoorEntry& entry) {
                                          return minutes < entry.doorMinutes;
                                        });
    std::rotate(place, next, next + 1);
  }
  std::reverse(first, last);
}

int ListedCount(const DoorTable& table) {
  int listed = 0;
  while (listed < kMaxDoors) {
    const DoorEntry& entry = table[listed + 1];
    if (entry.doorMinutes == 0 && entry.doorOpens == 0) break;
    ++listed;
  }
  return listed;
}

}  // namespace hgearlog
