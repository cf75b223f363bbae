// A door list of any content: reading it never crashes, keeps the table's
// limits, and every door's bulletin lines can be made from what it holds.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "logrep/bulletins.h"
#include "logrep/door_list.h"
#include "logrep/ranking.h"

// Puts the input in an in-memory file, reads it into a door table and checks the counts. Each door
// then gets made-up totals, the table is ranked, and plain and coloured lines are made for every
// listed place.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int fd = memfd_create("gtddir.bbs", 0);
  if (fd < 0) return 0;
  if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    return 0;
  }
  // The write left the offset at the end, where a reader would find nothing.
  lseek(fd, 0, SEEK_SET);
  platform::File file(fd, "GTDDIR.BBS");
  hgearlog::DoorTable table;
  const long long ignored = hgearlog::ReadDoorList(file, table);
  if (table.doorCount < 0 || table.doorCount > hgearlog::kMaxDoors) __builtin_trap();
  // Lines may be ignored only once the table is full.
  if (ignored < 0 || (ignored > 0 && table.doorCount != hgearlog::kMaxDoors)) __builtin_trap();

  hgearlog::ReporterConfig config;
  config.colourHF = 14;
  config.colourOF = 3;
  config.colourCF = 1;
  config.colourWU = 10;
  for (int door = 1; door <= table.doorCount; ++door) {
    hgearlog::DoorEntry& entry = table[door];
    if (entry.doorName.size() > hgearlog::kDoorNameLength) __builtin_trap();
    if (entry.doorName.find('_') != std::string::npos) __builtin_trap();
    // Every seventh door gets the largest 32-bit value, which also makes ties; door 35 gets that
    // and 65535 opens, while door 6 gets 78 minutes and 6 opens.
    entry.doorMinutes = door % 7 == 0 ? 2147483647 : door * 13;
    entry.doorOpens = static_cast<std::uint16_t>(door % 5 == 0 ? 65535 : door);
  }
  hgearlog::RankDoors(table);
  const int listed = hgearlog::ListedCount(table);
  if (listed < table.doorCount) __builtin_trap();
  for (int k = 1; k <= listed; ++k) {
    // After ranking, the first entry has the most minutes, and every line is made against it.
    const std::string plain = hgearlog::DoorLine(table[k], table[1].doorMinutes);
    if (plain.size() < 27 || plain.size() > 26 + 51 || plain.back() != '\xDD') __builtin_trap();
    if (k > 1 && table[k].doorMinutes > table[k - 1].doorMinutes) __builtin_trap();
    const std::string ansi = hgearlog::AnsiDoorLine(plain, config);
    if (ansi.back() != '\xDD') __builtin_trap();
  }
  return 0;
}
