#pragma once
// hgears.cnf's 330-byte settings record read and written by its layout
// (settings_layout.h); the record is in board/records/sysop_settings.h.

#include <array>
#include <cstdint>

#include "board/records/sysop_settings.h"

namespace hgears {

// The record of a new settings file.
SysopSettings DefaultSettings();
// The fields of a 330-byte record (the image kept for saving).
SysopSettings DecodeSettings(const std::array<std::uint8_t, kSettingsRecordSize>& record);
// The 330 bytes to store for the settings.
std::array<std::uint8_t, kSettingsRecordSize> EncodeSettings(const SysopSettings& settings);

}  // namespace hgears
