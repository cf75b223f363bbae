#pragma once
// CALLINFO.BBS, the 36-line drop file of Wildcat! doors.

#include <cstdint>
#include <string>

#include "board/layout/layout.h"
#include "board/records/call_state.h"
#include "board/records/host_config.h"
#include "board/records/sysop_settings.h"
#include "board/records/user_record.h"

namespace hgears {

const layout::TextLayout& CallinfoLayout();

// Line 2: the door's code for the caller's speed. 0 (local) is "5"; other
// speeds fall into the band of the nearest named speed below them: under 1200
// "1", under 2400 "2", under 9600 "0", under 19200 "3", from 19200 up "4".
std::string CallinfoSpeedCode(std::uint32_t callerBaud);

std::string BuildCallinfo(const CallState& call, const HostConfig& host,
                          const SysopSettings& settings, const UserRecord& user);

}  // namespace hgears
