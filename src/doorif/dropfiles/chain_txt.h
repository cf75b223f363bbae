#pragma once
// CHAIN.TXT, the 30-line drop file of WWIV doors.

#include <string>

#include "board/layout/layout.h"
#include "board/records/call_state.h"
#include "board/records/host_config.h"
#include "board/records/sysop_settings.h"
#include "board/records/user_record.h"

namespace hgears {

const layout::TextLayout& ChainTxtLayout();
// The 37 lines WWIV 5 writes: the 30, then seven of its own.
const layout::TextLayout& ChainTxtWwiv5Layout();

// Line 12 marks the caller as sysop when callerName equals the sysop's first and
// last name joined by a blank, compared case-sensitively.
std::string BuildChainTxt(const CallState& call, const HostConfig& host,
                          const SysopSettings& settings, const UserRecord& user);

}  // namespace hgears
