#pragma once
// What the PCBoard 12 and 14 drop files share.

#include <string>
#include <string_view>

#include "common/text_rules.h"
#include "doorif/records/call_state.h"
#include "doorif/records/user_record.h"
#include "doorif/dropfiles/record_builder.h"
#include "doorif/records/host_config.h"
#include "doorif/records/sysop_settings.h"

namespace hgears {

// The maker-identification text of a USERS record (at most 30 characters).
inline constexpr std::string_view kPcboardMakerText = "GT Power door interface";

// The sysop's name as the files carry it: first name, a blank, last name.
inline std::string PcboardSysopName(const SysopSettings& settings) {
  return settings.sysopFirstName + " " + settings.sysopLastName;
}

// The user file as PCBOARD.DAT names it. Without a door directory the files
// are in the current directory, and the door is told that directory.
inline std::string PcboardUsersPath(const HostConfig& host, const std::string& doorDirectory) {
  return (doorDirectory.empty() ? host.currentDirectory : doorDirectory) + "USERS";
}

// The speed a door opens the port at: the locked speed when the port is
// locked, else the caller's.
inline std::string PcboardOpeningSpeed(const CallState& call, const SysopSettings& settings) {
  return common::Decimal(settings.lockBaud != 0 ? settings.lockBaud : call.callerBaud);
}

// USERS holds the sysop's record, then the caller's: the same record with its
// name, city and password (offsets 0 to 60) put in anew.
inline std::string SysopThenCallerRecords(RecordBuilder& sysopRecord, const CallState& call,
                                          const UserRecord& user) {
  std::string users = sysopRecord.Bytes();
  sysopRecord.Repeat(0, 61, ' ');
  sysopRecord.Text(0, 25, call.callerName);
  sysopRecord.Text(25, 24, UserText(user.city, 31));
  sysopRecord.Text(49, 12, UserText(user.password, 21));
  return users + sysopRecord.Bytes();
}

}  // namespace hgears
