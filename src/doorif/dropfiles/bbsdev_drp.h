#pragma once
// BBSDEV.DRP, the 19-line drop file of 2026 door kits: UTF-8 without a
// byte-order mark, CR LF line ends, its version on the first line, and no
// password or other secret in it. How the door reaches the caller is one of
// three words: "socket" (the socket behind the caller's COM port, inherited
// at the descriptor on line 3), "stdio" (the caller's line is the door's
// standard input and output: a serial device or pty, or an inherited
// descriptor that is no socket) or "local" (no line: the sysop at the
// console).

#include <optional>
#include <string>

#include "board/layout/layout.h"
#include "board/records/call_state.h"
#include "board/records/host_config.h"
#include "board/records/sysop_settings.h"
#include "board/records/user_record.h"
#include "platform/host/clock.h"

namespace hgears {

struct Run;

const layout::TextLayout& BbsdevDrpLayout();

// `callerSocket` as for DOOR32.SYS: the descriptor of the socket behind the
// caller's COM port, when the line is one. `start` is the door start, whose
// UTC offset makes the logoff deadline an instant.
std::string BuildBbsdevDrp(const CallState& call, const HostConfig& host, const SysopSettings& settings,
                           const UserRecord& user, std::optional<int> callerSocket,
                           const platform::DateTime& start);

// The logoff deadline, `minutes` after `start`, in RFC 3339 UTC:
// "2027-01-04T06:23:00Z". Minutes below zero count as none.
std::string UtcDeadline(const platform::DateTime& start, long long minutes);

}  // namespace hgears
