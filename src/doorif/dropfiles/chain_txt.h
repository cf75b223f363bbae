#pragma once
// CHAIN.TXT, the 30-line drop file of WWIV doors.

#include <string>

#include "doorif/dropfiles/layout.h"
#include "doorif/records/call_state.h"
#include "doorif/records/user_record.h"
#include "doorif/records/host_config.h"
#include "doorif/records/sysop_settings.h"

namespace hgears {

const layout::TextLayout& ChainTxtLayout();
// The 37 lines WWIV 5 writes: the 30, then seven of its own.
const layout::TextLayout& ChainTxtWwiv5Layout();

// Line 12 marks the caller as sysop when callerName equals the sysop's first and
// last name joined by a blank, compared case-sensitively.
std::string BuildChainTxt(const CallState& call, const HostConfig& host,
                          const SysopSettings& settings, const UserRecord& user);

}  // namespace hgears
