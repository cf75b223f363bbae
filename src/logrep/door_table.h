#pragma once
// The reporter's door table: one entry per line of GTDDIR.BBS (door number =
// line number, from 1), with the minutes and uses the door log gives each door.

#include <array>
#include <cstdint>
#include <string>

namespace hgearlog {

// The door list and the tables have room for this many doors, numbered from 1.
inline constexpr int kMaxDoors = 999;
// A door name keeps at most this many characters.
inline constexpr std::size_t kDoorNameLength = 15;

struct DoorEntry {
  std::string doorName;           // at most 15 characters; empty when the list gives none
  std::int32_t doorMinutes = 0;   // total minutes from the logout lines
  std::uint16_t doorOpens = 0;    // number of logout lines
  int doorNumber = 0;             // its line in GTDDIR.BBS, kept through the ranking
};

struct DoorTable {
  int doorCount = 0;  // lines read from GTDDIR.BBS, at most kMaxDoors
  // Entry 0 is unused so that door n is entries[n].
  std::array<DoorEntry, kMaxDoors + 1> entries{};

  DoorEntry& operator[](int door) { return entries[static_cast<std::size_t>(door)]; }
  const DoorEntry& operator[](int door) const { return entries[static_cast<std::size_t>(door)]; }
};

}  // namespace hgearlog
