#pragma once
// EXITINFO.BBS, the binary record a RemoteAccess door reads beside DORINFOn.DEF:
// one 1493-byte record of system, time-log, user and event parts, the call's
// own values and an extended user part.

#include <cstddef>
#include <string>

#include "board/layout/layout.h"
#include "board/records/call_state.h"
#include "board/records/sysop_settings.h"
#include "board/records/user_record.h"
#include "doorif/dropfiles/meanings.h"
#include "platform/host/clock.h"

namespace hgears {

inline constexpr std::size_t kExitinfoSize = 1493;

// The caller's attribute bits as RemoteAccess keeps them, bit 0 first; 8 is ANSI.
inline constexpr layout::Name kExitinfoAttributeBits[] = {
    {"0", "deleted"}, {"1", "clear screen"},      {"2", "more prompt"},        {"3", "ANSI"},
    {"4", "no-kill"}, {"5", "transfer priority"}, {"6", "full-screen editor"}, {"7", "quiet mode"}};
inline constexpr layout::Meaning kExitinfoAttributes{layout::Kind::kBits, 0, 255,
                                                     kExitinfoAttributeBits};
// The caller's speed in an unsigned word, 0 for a local caller.
inline constexpr layout::Meaning kExitinfoSpeed{layout::Kind::kNumber, 0, 65535,
                                                layout::kLocalSpeed};

const layout::RecordLayout& ExitinfoLayout();

// The date as the record holds it: month/day/yy, no leading zeros on month or
// day (3/5/91, 12/24/91).
std::string ExitinfoDateText(const platform::DateTime& today);

// The record's bytes for the call, on the date `today`.
std::string BuildExitinfo(const CallState& call, const UserRecord& user,
                          const SysopSettings& settings, const platform::DateTime& today);

}  // namespace hgears
