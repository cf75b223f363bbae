#pragma once
// The door timer: a door start writes the time of day into hgeardor.tim in the
// host directory; the logout after the door reads it back, deletes it and turns
// the difference into the minutes that go to GT.LOG and the door log.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"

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

// Creates hgeardor.tim anew with the hour and the minute of the clock.
void StartDoorTimer(Run& run);
// Reads the timer file, sets run.doorMinutesText, writes the logout line on
// the console and returns the GT.LOG line. Ends the run with exit code 1 when
// there is no timer file. The file stays until EndDoorTimer, so a logout that
// stops before its lines are logged can be run again.
std::string LogoutDoor(Run& run, std::int16_t doorNumber);
// Deletes the timer file, once every line of the logout is written.
void EndDoorTimer(Run& run);
// Appends the first 80 characters of the line to GT.LOG (in the host's log
// directory when it has one); a missing GT.LOG is the I/O-error stop.
void AppendHostLog(Run& run, std::string_view hostLogLine);

}  // namespace hgears
