#pragma once
// The host's door list GTDDIR.BBS: one door per line, its number the number of
// the line, its display name taken from the line's second word.

#include <string>
#include <string_view>

#include "logrep/door_table.h"
#include "platform/host/file_system.h"

namespace hgearlog {

// The display name a door-list line gives: word 2 without its first and its
// last character, cut to 15 characters, underscores turned into blanks; empty
// for a line of fewer than two words.
std::string DoorNameOf(std::string_view line);

// Reads the door list into `table` (names and doorCount; minutes and uses are
// left alone). Lines after the 999th are not doors; returns how many there were.
long long ReadDoorList(platform::File& file, DoorTable& table);

}  // namespace hgearlog
