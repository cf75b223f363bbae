#pragma once
// hgears.cnf's 330-byte settings record as a layout of the layout engine:
// the same fields at the same offsets as the codec in settings_record.cpp,
// readable by the inspector (hgears --show) and writable by the layout
// writer from SysopSettings. The writer forms a new file's record (blanks,
// the reserved bytes as a new file has them); saving a loaded record keeps
// its reserved bytes and the bytes past a string's length as they were, which
// the codec does by writing over the loaded image. The host version's real is
// given in hundredths, as the setup menu shows it.

#include "doorif/dropfiles/layout.h"

namespace hgears {

const layout::RecordLayout& SettingsLayout();

}  // namespace hgears
