#pragma once
// USER.CTL's 176-byte record as a layout of the layout engine: the same
// fields at the same offsets as the codec in user_record.cpp, readable by
// the inspector (hgears --show) and writable by the layout writer from a
// UserRecord. Texts are padded with zero bytes; the bytes hgears never reads
// are the record's zeros.

#include "doorif/dropfiles/layout.h"

namespace hgears {

const layout::RecordLayout& UserCtlLayout();

}  // namespace hgears
