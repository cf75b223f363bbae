#include "doorif/dropfiles/callinfo.h"

#include "common/text_rules.h"
#include "doorif/dropfiles/drop_file.h"
#include "doorif/run.h"

namespace hgears {

std::string CallinfoSpeedCode(std::uint32_t callerBaud) {
  if (callerBaud == 0) return "5";
  if (callerBaud < 1200) return "1";
  if (callerBaud < 2400) return "2";
  if (callerBaud < 9600) return "0";
  if (callerBaud < 19200) return "3";
  return "4";
}

std::string BuildCallinfo(const CallState& call, const HostConfig& host,
                          const SysopSettings& settings, const UserRecord& user) {
  const bool remote = call.callerBaud != 0;
  const std::string lastOnTime = common::TrimNuls(common::Left(user.lastOnTime, 6));
  TextLines lines;
  lines.Line(call.callerName)
      .Line(CallinfoSpeedCode(call.callerBaud))
      .Line(common::TrimNuls(user.city))
      .Line(settings.standardSecurityLevel)
      .Line(call.minutesLeft)
      .Line(call.ansi ? "COLOR" : "MONO")
      .Line(common::TrimNuls(user.password))
      .Line("2")
      .Line(call.minutesUsed)
      .Line(call.clockTime)
      .Line(call.logonTime)
      .Line("A")
      .Line("0")
      .Line("1000")
      .Line("9999")
      .Line("9999")
      .Line(call.phoneText)
      .Line(call.lastOnDate + " " + lastOnTime)
      .Line("NOVICE")
      .Line("N")
      .Line(call.lastOnDate)
      .Line("200")
      .Line(user.screenLength)
      .Line("1")
      .Line("10")
      .Line("20")
      .Line("8")
      .Line(remote ? "REMOTE" : "LOCAL")
      .Line("COM" + host.portText)
      .Line("01/01/70")
      .Line(call.callerBaud)
      .Line(remote ? "TRUE" : "FALSE")
      .Line(call.callerBaud > 2400 ? "MNP/ARQ Connection" : "Normal Connection")
      .Line("23:59")
      .Line(host.nodeText)
      .Line("1");
  return lines.Bytes();
}

void WriteCallinfo(Run& run) {
  WriteDropFile(run, "CALLINFO.BBS", BuildCallinfo(run.call, run.host, run.settings, run.user));
}

}  // namespace hgears
