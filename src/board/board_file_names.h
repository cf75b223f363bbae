#pragma once
// The names of the board's own files. Names are matched as DOS matches them,
// in any letter case, but the spelling still counts twice: a file the
// programs create gets its name as spelled here, and of two twins that
// differ only in case the one spelled exactly as opened is read. Where a
// program opens a host file by another spelling than the host's, that
// spelling is given too; messages spell the names in their own texts.

#include <string_view>

namespace board::file_name {

// The host's files, as GT Power names them.
inline constexpr std::string_view kGtCnf = "GT.CNF";            // the host's configuration
inline constexpr std::string_view kGtCnfOpened = "gt.cnf";      // as both programs open it
inline constexpr std::string_view kCallerFile = "GTUSER.BBS";   // the caller now online
inline constexpr std::string_view kCallerFileOpened = "gtuser.bbs";
inline constexpr std::string_view kUserBase = "USER.CTL";
inline constexpr std::string_view kUserBaseOpened = "user.ctl";
inline constexpr std::string_view kDoorList = "GTDDIR.BBS";
inline constexpr std::string_view kHostLog = "GT.LOG";  // in GT.CNF's LO directory, else the host directory

// Hatchgear's own, in the host directory.
inline constexpr std::string_view kSettings = "hgears.cnf";
inline constexpr std::string_view kNameIndex = "hgears.ndx";
inline constexpr std::string_view kDoorTimer = "hgeardor.tim";
inline constexpr std::string_view kDoorLog = "hgeardor.log";
inline constexpr std::string_view kSessionLog = "hgeardor.jsonl";  // beside each door log

}  // namespace board::file_name
