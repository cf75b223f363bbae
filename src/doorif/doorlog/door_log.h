#pragma once
// The door log hgeardor.log in the host directory: one line per door start
// ("I I" and the date, time, caller and the user record's log mark) and per
// logout (door number, minutes, date, time, caller and mark). It only grows;
// the log reporter ranks the doors from it.

#include <string>
#include <string_view>

#include "platform/clock.h"

namespace hgears {

struct Run;

// The record lines, with their CR LF.
std::string BuildDoorStartRecord(const platform::DateTime& now, std::string_view callerName,
                                 char logMark);
std::string BuildLogoutRecord(const platform::DateTime& now, std::int16_t doorNumber,
                              std::string_view doorMinutesText, std::string_view callerName,
                              std::string_view callerMark);

// Kind "I" (door start) or "O" (logout), either case; any other kind writes
// nothing, and so does every kind when the settings keep no log. The file is
// created when missing and each record goes out in one append, after a line
// end when a failed write left the log's last line torn. A logout's record
// is the one LogoutDoor fixed in run.logout (when it did), and for a logout
// taken up again it goes in only when the log does not hold it yet.
void AppendDoorLog(Run& run, char kind);
// The door log of the host directory.
std::string DoorLogPath(const Run& run);

}  // namespace hgears
