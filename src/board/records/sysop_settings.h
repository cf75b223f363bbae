#pragma once
// The sysop's settings: one 330-byte record in hgears.cnf in the host directory.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace hgears {

inline constexpr std::size_t kSettingsRecordSize = 330;

struct SysopSettings {
  std::string boardName;       // string[65] at 0
  std::string sysopFirstName;  // string[31] at 80
  std::string sysopLastName;   // string[31] at 112
  std::uint8_t display = 1;    // flags: 0 false, anything else true
  std::uint8_t printer = 0;
  std::uint8_t pageBell = 1;
  std::uint8_t alarm = 1;
  std::uint16_t lockBaud = 0;
  std::int16_t standardSecurityLevel = 50;
  std::int16_t eventPendingMinutes = 2;
  std::int16_t minimumDoorMinutes = 1;
  std::uint8_t hayes9600 = 0;
  double hostVersion = 16.0;   // 6-byte real at 158
  std::uint8_t biosVideo = 0;
  std::uint8_t capitalize = 0;
  std::uint8_t recognizeNetwork = 1;
  std::uint8_t enhancedLog = 1;
  std::uint8_t keepLog = 1;

  // The record as loaded (or as made for a new file). Saving writes the fields
  // over a copy of it, so reserved bytes and the bytes past a string's length
  // stay exactly as they were.
  std::array<std::uint8_t, kSettingsRecordSize> image{};
};

}  // namespace hgears
