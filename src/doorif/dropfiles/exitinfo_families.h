#pragma once
// EXITINFO.BBS as the other families of its boards write it, for reading
// only: the 452-byte record of the early QuickBBS form, QuickBBS 2.75's 902
// bytes and RemoteAccess 2.x's 2363. Each is one record, decoded by its own
// layout as the boards' structure documents declare it; what those documents
// leave open is shown as bytes.

#include "board/layout/layout.h"

namespace hgears {

const layout::RecordLayout& ExitinfoQuickBbsLayout();     // 452 bytes
const layout::RecordLayout& ExitinfoQuickBbs275Layout();  // 902 bytes
const layout::RecordLayout& ExitinfoRemoteAccess2Layout();  // 2363 bytes

}  // namespace hgears
