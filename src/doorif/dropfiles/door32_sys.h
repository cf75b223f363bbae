#pragma once
// DOOR32.SYS, the eleven-line drop file of 32-bit and Linux door kits
// ("DOOR32 revision 1"): how the door reaches the caller (local, a COM port or
// a socket it inherits), who the caller is and how long they may stay.

#include <optional>
#include <string>

#include "board/layout/layout.h"
#include "board/records/call_state.h"
#include "board/records/host_config.h"
#include "board/records/sysop_settings.h"

namespace hgears {

struct Run;

const layout::TextLayout& Door32SysLayout();

// `callerSocket` is the descriptor of the socket behind the caller's COM port,
// when the line is one: the door inherits the same descriptor from the front
// end that started both, so that number is its handle.
std::string BuildDoor32Sys(const CallState& call, const HostConfig& host, const SysopSettings& settings,
                           std::optional<int> callerSocket);

}  // namespace hgears
