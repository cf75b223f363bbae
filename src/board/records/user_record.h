#pragma once
// The caller's record of the host's user base USER.CTL: 176 bytes. Text fields
// are kept at their full width, NUL padding included (the name match uses all
// 31 characters); writers take them with common::TrimNuls.

#include <cstddef>
#include <cstdint>
#include <string>

namespace hgears {

inline constexpr std::size_t kUserRecordSize = 176;

struct UserRecord {
  std::string name;          // 31 at 1
  std::string extraText;     // 15 at 32 (first-call date; first 9 used)
  std::string lastCallDate;  // 9 at 47, MM?DD?YY
  std::string lastOnTime;    // 10 at 56, HH:MM
  std::int16_t timesOn = 0;  // at 66
  std::uint8_t expert = 0;   // at 69
  std::string city;          // 31 at 71
  std::string phone;         // 11 at 102
  std::string password;      // 21 at 113
  std::uint8_t logMark = 0;  // at 134
  std::int16_t screenLength = 0;  // at 140
  std::int16_t uploadKb = 0;      // at 142
  std::int16_t uploads = 0;       // at 144
  std::int16_t downloadKb = 0;    // at 146
  std::int16_t downloads = 0;     // at 148
};

}  // namespace hgears
