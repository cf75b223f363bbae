#pragma once
// GENERIC.SYS, the 3-line drop file of doors built on the CKIT door kit.

#include <string>

#include "board/layout/layout.h"
#include "board/records/call_state.h"
#include "board/records/host_config.h"
#include "board/records/sysop_settings.h"

namespace hgears {

const layout::TextLayout& GenericSysLayout();

// Line 1 is the sysop's first name for every caller: that is what CKIT doors read.
std::string BuildGenericSys(const CallState& call, const HostConfig& host,
                            const SysopSettings& settings);

}  // namespace hgears
