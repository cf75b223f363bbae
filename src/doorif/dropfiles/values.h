#pragma once
// The values many layouts take from the records, as the sources of their
// entries. Texts from the user record are NUL-trimmed; minutes become seconds
// in 32 bits, so 1000 minutes are 60000 seconds and not a negative number.

#include <cstdint>
#include <string>
#include <string_view>

#include "board/layout/layout.h"
#include "common/text_rules.h"

namespace hgears::layout::values {

inline std::string_view CallerName(const Sources& s) { return s.call.callerName; }
inline std::string_view FirstName(const Sources& s) { return s.call.firstName; }
inline std::string_view LastName(const Sources& s) { return s.call.lastName; }
inline std::string_view PhoneText(const Sources& s) { return s.call.phoneText; }
inline std::string_view LastOnDate(const Sources& s) { return s.call.lastOnDate; }
inline std::string_view LogonTime(const Sources& s) { return s.call.logonTime; }
inline std::string_view ClockTime(const Sources& s) { return s.call.clockTime; }
inline std::string_view PortText(const Sources& s) { return s.host.portText; }
inline std::string_view NodeText(const Sources& s) { return s.host.nodeText; }
inline std::string_view HostDirectory(const Sources& s) { return s.host.hostDirectory; }
inline std::string_view BoardName(const Sources& s) { return s.settings.boardName; }
inline std::string_view SysopFirstName(const Sources& s) { return s.settings.sysopFirstName; }
inline std::string_view SysopLastName(const Sources& s) { return s.settings.sysopLastName; }

// The port of a remote caller; "0" for a local one.
inline std::string_view PortOrZero(const Sources& s) {
  return s.call.callerBaud != 0 ? std::string_view(s.host.portText) : std::string_view("0");
}
inline std::string SysopName(const Sources& s) { return s.settings.sysopFirstName + " " + s.settings.sysopLastName; }
// A fixed-width user-record text without its trailing NUL characters.
inline std::string_view Trimmed(std::string_view field) {
  std::size_t end = field.size();
  while (end > 0 && field[end - 1] == '\0') --end;
  return field.substr(0, end);
}
inline std::string_view City(const Sources& s) { return Trimmed(s.user.city); }
inline std::string_view Password(const Sources& s) { return Trimmed(s.user.password); }

// User-record texts as the binary records take them: at the record's width,
// NUL-trimmed (then cut to their field).
inline std::string_view RecordCity(const Sources& s) { return Trimmed(common::Left(s.user.city, 31)); }
inline std::string_view RecordPassword(const Sources& s) { return Trimmed(common::Left(s.user.password, 21)); }
inline std::string_view LastOnTime(const Sources& s) { return Trimmed(common::Left(s.user.lastOnTime, 6)); }

inline long long CallerBaud(const Sources& s) { return s.call.callerBaud; }
inline long long PortBaud(const Sources& s) { return s.call.portBaud; }
// The speed a door opens the port at: the locked speed when the port is
// locked, else the caller's.
inline long long OpeningSpeed(const Sources& s) {
  return s.settings.lockBaud != 0 ? s.settings.lockBaud : s.call.callerBaud;
}
inline long long MinutesLeft(const Sources& s) { return s.call.minutesLeft; }
inline long long SecondsLeft(const Sources& s) { return std::int32_t{s.call.minutesLeft} * 60; }
inline long long MinutesUsed(const Sources& s) { return s.call.minutesUsed; }
inline long long SecurityLevel(const Sources& s) { return s.settings.standardSecurityLevel; }
inline long long TimesOn(const Sources& s) { return s.user.timesOn; }
inline long long ScreenLength(const Sources& s) { return s.user.screenLength; }
inline long long Uploads(const Sources& s) { return s.user.uploads; }
inline long long Downloads(const Sources& s) { return s.user.downloads; }
inline long long UploadKb(const Sources& s) { return s.user.uploadKb; }
inline long long DownloadKb(const Sources& s) { return s.user.downloadKb; }
inline long long RecordNumber(const Sources& s) { return s.call.recordNumber; }

inline bool Remote(const Sources& s) { return s.call.callerBaud != 0; }
inline bool Ansi(const Sources& s) { return s.call.ansi; }
// Speeds above 2400 count as error-correcting connections.
inline bool ErrorCorrecting(const Sources& s) { return s.call.callerBaud > 2400; }
inline bool PortLocked(const Sources& s) { return s.settings.lockBaud != 0; }
inline bool Display(const Sources& s) { return s.settings.display != 0; }
inline bool Printer(const Sources& s) { return s.settings.printer != 0; }
inline bool PageBell(const Sources& s) { return s.settings.pageBell != 0; }
inline bool Alarm(const Sources& s) { return s.settings.alarm != 0; }
inline bool Expert(const Sources& s) { return s.user.expert != 0; }
inline bool Off(const Sources&) { return false; }
inline bool On(const Sources&) { return true; }
inline bool SeparateUserBase(const Sources& s) { return !s.host.userBaseDirectory.empty(); }

}  // namespace hgears::layout::values
