#pragma once
// The PCBoard 14 drop files: PCBOARD.SYS (one 128-byte record), USERS (two
// 400-byte records: the sysop's, then the caller's) and PCBOARD.DAT (152 lines).

#include <cstddef>
#include <string>

#include "board/layout/layout.h"
#include "board/records/call_state.h"
#include "board/records/host_config.h"
#include "board/records/sysop_settings.h"
#include "board/records/user_record.h"

namespace hgears {

inline constexpr std::size_t kPcboard14SysSize = 128;
inline constexpr std::size_t kPcboard14UserSize = 400;

const layout::RecordLayout& Pcboard14SysLayout();
// One USERS record; the file holds two (the sysop's, then the caller's).
const layout::RecordLayout& Pcboard14UserLayout();
const layout::TextLayout& Pcboard14DatLayout();

// The last-on date MM/DD/YY rearranged as YYMMDD (03/14/92 gives 920314).
std::string Pcboard14LastDate(const std::string& lastOnDate);

std::string BuildPcboard14Sys(const CallState& call, const UserRecord& user,
                              const HostConfig& host, const SysopSettings& settings);
// USERS: the sysop's record, then the caller's.
std::string BuildPcboard14Users(const CallState& call, const UserRecord& user,
                                const SysopSettings& settings);
// PCBOARD.DAT, naming the USERS file in `doorDirectory` (or the current directory).
std::string BuildPcboard14Dat(const CallState& call, const HostConfig& host,
                              const SysopSettings& settings, const std::string& doorDirectory);

}  // namespace hgears
