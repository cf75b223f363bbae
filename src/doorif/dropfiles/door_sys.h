#pragma once
// DOOR.SYS in its two layouts: the 31-line GAP layout and the 6-line DOORWAY
// layout. The builders return the file's bytes; the door-type table
// (door_types.h) names the file and writes it.

#include <string>

#include "board/layout/layout.h"
#include "board/records/call_state.h"
#include "board/records/host_config.h"
#include "board/records/sysop_settings.h"
#include "board/records/user_record.h"

namespace hgears {

// The layouts: GAP's 31 lines, the 52 lines other boards write (GAP's, then
// 21 more), DOORWAY's 6.
const layout::TextLayout& DoorSysGapLayout();
const layout::TextLayout& DoorSys52Layout();
const layout::TextLayout& DoorSysDoorwayLayout();

std::string BuildDoorSysGap(const CallState& call, const HostConfig& host,
                            const SysopSettings& settings, const UserRecord& user);
std::string BuildDoorSysDoorway(const CallState& call, const HostConfig& host,
                                const SysopSettings& settings);

}  // namespace hgears
