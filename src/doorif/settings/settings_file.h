#pragma once
// The settings record's 330 bytes, its defaults, and loading and saving
// hgears.cnf (the record is in records/sysop_settings.h).

#include <array>

#include "board/records/sysop_settings.h"

namespace hgears {

struct Run;

// The record of a new settings file.
SysopSettings DefaultSettings();
// The fields of a 330-byte record (the image kept for saving).
SysopSettings DecodeSettings(const std::array<std::uint8_t, kSettingsRecordSize>& record);
// The 330 bytes to store for the settings.
std::array<std::uint8_t, kSettingsRecordSize> EncodeSettings(const SysopSettings& settings);

// Loads run.settings from hgears.cnf, creating a new file with the defaults when
// it is missing or shorter than one record (a short one is first kept as
// hgears.cnf.bak). A file that is there but cannot be read is the I/O-error
// stop, and nothing is written.
void LoadSettings(Run& run);
// Prints "Saving settings into ..." at column 7, row 22 and writes the record.
void SaveSettings(Run& run);

}  // namespace hgears
