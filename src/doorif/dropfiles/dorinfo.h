#pragma once
// DORINFOn.DEF, the 12-line drop file of QuickBBS, RBBS and RemoteAccess doors;
// n is the node number.

#include <string>

#include "board/layout/layout.h"
#include "board/records/call_state.h"
#include "board/records/host_config.h"
#include "board/records/sysop_settings.h"
#include "board/records/user_record.h"

namespace hgears {

// The 12 lines hgears writes; the same with the 13th line some boards add.
const layout::TextLayout& DorinfoLayout();
const layout::TextLayout& Dorinfo13Layout();

// "DORINFO" + nodeText + ".DEF": node 12 gives DORINFO12.DEF.
std::string DorinfoFileName(const HostConfig& host);

// The file's bytes. With `upperSysop` (RemoteAccess) the board and sysop names on
// lines 1 to 3 are upper-cased; the caller's names are never changed.
std::string BuildDorinfo(const CallState& call, const HostConfig& host,
                         const SysopSettings& settings, const UserRecord& user, bool upperSysop);

}  // namespace hgears
