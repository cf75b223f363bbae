/*
 * Gives each line of the list the next table entry, named by its second word; a line without a
 * name still takes its number, so later doors keep theirs.
 */
#include "logrep/door_list.h"

#include <algorithm>

#include "common/words.h"

namespace hgearlog {

std::string DoorNameOf(std::string_view line) {
  if (common::CountWords(line) < 2) return {};
  std::string_view word = common::ExtractWord(line, 2);
  // The word is the name in its brackets, [Moon_Miner_3]; a one-character
  // word leaves nothing inside.
  std::string_view inner = word.size() < 2 ? std::string_view{} : word.substr(1, word.size() - 2);
  std::string name(inner.substr(0, std::min(inner.size(), kDoorNameLength)));
  std::replace(name.begin(), name.end(), '_', ' ');
  return name;
}

long long ReadDoorList(platform::File& file, DoorTable& table) {
  platform::LineReader reader(file);
  table.doorCount = 0;
  long long ignored = 0;
  std::string line;
  while (reader.Next(line)) {
    if (table.doorCount == kMaxDoors) {
      // Reading goes on past a full table only to count: 1001 lines return 2.
      ++ignored;
      continue;
    }
    // Raised before use, since entry 0 is unused.
    ++table.doorCount;
    table[table.doorCount].doorName = DoorNameOf(line);
  }
  return ignored;
}

}  // namespace hgearlog
