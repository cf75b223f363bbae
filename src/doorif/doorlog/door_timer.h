#pragma once
// The door timer: a door start writes the time of day into hgeardor.tim in the
// host directory; the logout after the door reads it back, deletes it and turns
// the difference into the minutes that go to GT.LOG and the door log.
//
// A logout first writes the lines it is about to log into the timer file
// (replaced whole), after the start: a logout stopped before it deleted the
// file and run again finds them there, and logs those same lines only where
// they are missing, so that every door session is logged once. Whatever
// reads only the start (the first three characters of the first two lines)
// reads the same from both forms.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "doorif/records/logout_lines.h"
#include "platform/host/clock.h"

namespace platform {
class File;
}

namespace hgears {

struct Run;

struct DoorStart {
  int hour = 0;
  int minute = 0;
};

// The start time in an open timer file: the integers of the first three
// characters of its first two lines (0 for anything that is not a number).
DoorStart ReadDoorTimer(platform::File& file);

// Minutes from the door start to a logout at hour:minute. A door started in
// the hour before midnight and ended after it counts the hour 0 as 24; any
// other negative difference (a door older than an hour past midnight, a clock
// set back) is taken as a day later rather than as a huge unsigned number.
std::uint16_t DoorMinutes(DoorStart start, int hour, int minute);
// "1" for a door that took no time at all, else the minutes.
std::string DoorMinutesText(std::uint16_t minutes);

// " 1-05": month blank-padded, day zero-padded.
std::string LogDateText(const platform::DateTime& now);
// " 9:07", "24:10": hour blank-padded with 0 shown as 24, minute zero-padded.
std::string LogTimeText(const platform::DateTime& now);
std::string BuildHostLogLine(std::string_view dateText, std::string_view timeText,
                             std::int16_t doorNumber, std::string_view doorMinutesText);

// The timer file's text: the start, then the logout's lines once it has
// begun: "LOGOUT", the door number, the minutes and the two log sizes, then
// the console line, the GT.LOG line and the door log record, each a line.
std::string DoorTimerText(DoorStart start, const LogoutLines* logout = nullptr);
// The lines a begun logout left in an open timer file, when it holds them
// all in that form.
std::optional<LogoutLines> ReadRecordedLogout(platform::File& file);

// Creates hgeardor.tim anew with the hour and the minute of the clock.
void StartDoorTimer(Run& run);
// The lines a logout that stopped before its end left in the timer file, for
// a door start that finishes that logout before it replaces the timer;
// nullopt when there is no timer (or none that can be read) or it holds a
// door's start only.
std::optional<LogoutLines> StoppedLogout(Run& run);
// Reads the timer file and fixes the logout's lines in run.logout: those an
// earlier, stopped logout of the same door left there, or new ones from the
// clock, which are written into the timer file before anything is logged.
// Sets run.doorMinutesText, writes the logout line on the console and
// returns the GT.LOG line. Ends the run with exit code 1 when there is no
// timer file. The file stays until EndDoorTimer.
std::string LogoutDoor(Run& run, std::int16_t doorNumber);
// Deletes the timer file, once every line of the logout is written.
void EndDoorTimer(Run& run);
// Whether the host directory holds a timer file (a door start not yet logged out).
bool DoorTimerKept(const Run& run);
// Appends the first 80 characters of the line to GT.LOG (in the host's log
// directory when it has one), creating GT.LOG when it is missing; for a
// logout taken up again, only when GT.LOG does not hold it yet.
void AppendHostLog(Run& run, std::string_view hostLogLine);
// GT.LOG of the host.
std::string HostLogPath(const Run& run);

}  // namespace hgears
