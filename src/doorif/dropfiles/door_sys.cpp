#include "doorif/dropfiles/door_sys.h"

#include <cstdint>

#include "common/text_rules.h"
#include "doorif/dropfiles/drop_file.h"
#include "doorif/run.h"

namespace hgears {

namespace {

const char* YesNo(std::uint8_t flag) { return flag != 0 ? "Y" : "N"; }

}  // namespace

std::string BuildDoorSysGap(const CallState& call, const HostConfig& host,
                            const SysopSettings& settings, const UserRecord& user) {
  const bool remote = call.callerBaud != 0;
  const std::uint32_t dteBaud = settings.lockBaud != 0 ? settings.lockBaud : call.callerBaud;
  // Seconds in 32 bits: 1000 minutes are 60000 seconds, not a negative number.
  const std::int32_t secondsLeft = std::int32_t{call.minutesLeft} * 60;
  TextLines lines;
  lines.Line(remote ? "COM" + host.portText + ":" : std::string("COM0:"))
      .Line(call.portBaud)
      .Line("8")
      .Line(host.nodeText)
      .Line(dteBaud)
      .Line(YesNo(settings.display))
      .Line(YesNo(settings.printer))
      .Line(YesNo(settings.pageBell))
      .Line(YesNo(settings.alarm))
      .Line(call.callerName)
      .Line(common::TrimNuls(user.city))
      .Line(call.phoneText)
      .Line(call.phoneText)
      .Line(common::TrimNuls(user.password))
      .Line(settings.standardSecurityLevel)
      .Line(user.timesOn)
      .Line(call.lastOnDate)
      .Line(secondsLeft)
      .Line(call.minutesLeft)
      .Line(call.ansi ? "GR" : "NG")
      .Line(user.screenLength)
      .Line(user.expert != 0 ? "Y" : "N")
      .Line("1")
      .Line("1")
      .Line("12/25/99")
      .Line(call.recordNumber)
      .Line("N")
      .Line(user.uploads)
      .Line(user.downloads)
      .Line("0")
      .Line("999999");
  return lines.Bytes();
}

std::string BuildDoorSysDoorway(const CallState& call, const HostConfig& host,
                                const SysopSettings& settings) {
  const bool remote = call.callerBaud != 0;
  TextLines lines;
  lines.Line(call.callerName)
      .Line(remote ? host.portText : std::string("0"))
      .Line(call.callerBaud)
      .Line(call.minutesLeft)
      .Line(call.ansi ? "G" : "M")
      .Line(settings.alarm != 0 ? "A" : "S");
  return lines.Bytes();
}

void WriteDoorSysGap(Run& run) {
  WriteDropFile(run, "DOOR.SYS", BuildDoorSysGap(run.call, run.host, run.settings, run.user));
}

void WriteDoorSysDoorway(Run& run) {
  WriteDropFile(run, "DOOR.SYS", BuildDoorSysDoorway(run.call, run.host, run.settings));
}

}  // namespace hgears
