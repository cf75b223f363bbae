#pragma once
// Ranking the doors by the minutes callers spent in them.

#include "logrep/door_table.h"

namespace hgearlog {

// Reorders entries 1 to doorCount (names, minutes and uses move together) so
// that the most used door comes first; doors with equal minutes come out with
// the later line of the door list first. Entries above doorCount stay put.
void RankDoors(DoorTable& table);

// The number of leading entries, from entry 1 on, with minutes or uses; the
// first entry with neither ends the list.
int ListedCount(const DoorTable& table);

}  // namespace hgearlog
