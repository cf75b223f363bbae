#pragma once
// SFDOORS.DAT, the 28-line drop file of SpitFire doors.

#include <string>

#include "board/layout/layout.h"
#include "board/records/call_state.h"
#include "board/records/host_config.h"
#include "board/records/sysop_settings.h"
#include "board/records/user_record.h"
#include "platform/host/clock.h"

namespace hgears {

const layout::TextLayout& SfdoorsDatLayout();
// The same, then the lines of the longer forms (29 to 39 lines) other boards write.
const layout::TextLayout& SfdoorsDatLongerLayout();

// Lines 8 and 15 hold the time of day in seconds after midnight, each read from
// the clock as its line is formed, so the two may differ across a second boundary.
std::string BuildSfdoorsDat(const CallState& call, const HostConfig& host,
                            const SysopSettings& settings, const UserRecord& user,
                            platform::Clock& clock);

}  // namespace hgears
