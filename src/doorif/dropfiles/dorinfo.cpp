#include "doorif/dropfiles/dorinfo.h"

#include "common/text_rules.h"
#include "doorif/dropfiles/drop_file.h"
#include "doorif/run.h"

namespace hgears {

std::string DorinfoFileName(const HostConfig& host) {
  return "DORINFO" + host.nodeText + ".DEF";
}

std::string BuildDorinfo(const CallState& call, const HostConfig& host,
                         const SysopSettings& settings, const UserRecord& user, bool upperSysop) {
  auto sysopText = [upperSysop](const std::string& text) {
    return upperSysop ? common::UpperCase(text) : text;
  };
  const bool remote = call.callerBaud != 0;
  TextLines lines;
  lines.Line(sysopText(settings.boardName))
      .Line(sysopText(settings.sysopFirstName))
      .Line(sysopText(settings.sysopLastName))
      .Line(remote ? "COM" + host.portText : std::string("COM0"))
      .Line(common::Decimal(call.callerBaud) + " BAUD,N,8,1")
      .Line("0")
      .Line(call.firstName)
      .Line(call.lastName)
      .Line(common::TrimNuls(user.city))
      .Line(call.ansi ? "1" : "0")
      .Line(settings.standardSecurityLevel)
      .Line(call.minutesLeft);
  return lines.Bytes();
}

void WriteDorinfo(Run& run, bool upperSysop) {
  WriteDropFile(run, DorinfoFileName(run.host),
                BuildDorinfo(run.call, run.host, run.settings, run.user, upperSysop));
}

}  // namespace hgears
