#pragma once
// The caller now online, from the host's caller file GTUSER.BBS and the clock,
// completed by the user-base lookup.

#include <array>
#include <cstdint>
#include <string>

namespace hgears {

// The ten fields of the caller file's first line, numbered 1 to 10 (index 0
// unused), each at most 30 characters.
struct CallerFields {
  std::array<std::string, 11> field;
};

struct CallState {
  std::string callerMark;  // first character of field 1
  std::string firstName;
  std::string lastName;    // empty when field 3 is ";"
  std::string callerName;  // caller file's form, then the user record's
  // Whole speeds: 115200 stays 115200. A 16-bit binary field of a drop file
  // holds 65535 for a larger one.
  std::uint32_t callerBaud = 0;  // 0 for a local caller
  std::uint32_t portBaud = 0;
  bool ansi = false;
  std::array<std::string, 16> ansiColour;  // 1 to 15; all empty without ANSI
  std::int16_t timeLimit = 0;
  std::int16_t minutesToEvent = 0;
  std::int16_t minutesAllowed = 0;
  std::int16_t minutesLeft = 0;
  std::int16_t minutesUsed = 0;
  std::string logonTime;     // HH:MM
  std::int16_t logonMinute = 0;
  std::string logonTime12;   // " 9.05 pm"
  std::string clockTime12;
  std::string clockTime;     // " 2:05"
  std::string phoneText;     // from the user record (lookup)
  std::string lastOnDate;    // MM/DD/YY (lookup)
  std::int32_t recordNumber = 0;  // 1-based (lookup)
};

}  // namespace hgears
