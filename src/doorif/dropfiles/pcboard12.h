#pragma once
// The PCBoard 12 drop files: PCBOARD.SYS (one 128-byte record), USERS (two
// 256-byte records: the sysop's, then the caller's) and PCBOARD.DAT (136 lines).

#include <cstddef>
#include <string>

#include "board/layout/layout.h"
#include "board/records/call_state.h"
#include "board/records/host_config.h"
#include "board/records/sysop_settings.h"
#include "board/records/user_record.h"
#include "platform/host/clock.h"

namespace hgears {

inline constexpr std::size_t kPcboard12SysSize = 128;
inline constexpr std::size_t kPcboard12UserSize = 256;

const layout::RecordLayout& Pcboard12SysLayout();
// One USERS record; the file holds two (the sysop's, then the caller's).
const layout::RecordLayout& Pcboard12UserLayout();
const layout::TextLayout& Pcboard12DatLayout();

// PCBOARD.SYS for the call; `now` is the clock reading it carries.
std::string BuildPcboard12Sys(const CallState& call, const UserRecord& user,
                              const SysopSettings& settings, const platform::DateTime& now);
// USERS: the sysop's record, then the caller's.
std::string BuildPcboard12Users(const CallState& call, const UserRecord& user,
                                const SysopSettings& settings);
// PCBOARD.DAT, naming the USERS file in `doorDirectory` (or the current directory).
std::string BuildPcboard12Dat(const CallState& call, const HostConfig& host,
                              const SysopSettings& settings, const std::string& doorDirectory);

}  // namespace hgears
