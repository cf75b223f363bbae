#pragma once
// hgears.cnf's 330-byte settings record as a layout of the layout engine,
// each field bound to the SysopSettings member that holds it: the one
// account of the record that the codec (settings_record.h) loads and saves
// by, the inspector (hgears --show) reads, and the layout writer writes. The
// writer forms a new file's record (blanks, the reserved bytes as a new file
// has them); saving a loaded record writes the bound fields over the loaded
// image, so its reserved bytes and the bytes past a string's length stay as
// they were. The host version's real is given in hundredths, as the setup
// menu shows it.

#include <cstdint>

#include "board/layout/record_codec.h"

namespace hgears {

const layout::RecordLayout& SettingsLayout();
// The record's fields read into SysopSettings (its image left empty), and
// written from them over a loaded record's bytes, the bytes no field binds kept.
SysopSettings ReadSettingsFields(const std::uint8_t* bytes);
void WriteSettingsFieldsOver(const SysopSettings& settings, std::uint8_t* bytes);

}  // namespace hgears
