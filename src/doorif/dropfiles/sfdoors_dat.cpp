#include "doorif/dropfiles/sfdoors_dat.h"

#include <cstdint>

#include "common/text_rules.h"
#include "doorif/dropfiles/drop_file.h"
#include "doorif/run.h"

namespace hgears {

namespace {

const char* Truth(bool value) { return value ? "TRUE" : "FALSE"; }

std::int32_t SecondsAfterMidnight(platform::Clock& clock) {
  const platform::DateTime now = clock.Now();
  return (std::int32_t{now.hour} * 60 + now.minute) * 60 + now.second;
}

}  // namespace

std::string BuildSfdoorsDat(const CallState& call, const HostConfig& host,
                            const SysopSettings& settings, const UserRecord& user,
                            platform::Clock& clock) {
  TextLines lines;
  lines.Line("1")
      .Line(call.callerName)
      .Line(common::TrimNuls(user.password))
      .Line(call.firstName)
      .Line(call.callerBaud)
      .Line(host.portText)
      .Line(call.minutesLeft)
      .Line(SecondsAfterMidnight(clock))
      .Line(host.hostDirectory)
      .Line(Truth(call.ansi))
      .Line(settings.standardSecurityLevel)
      .Line(user.uploads)
      .Line(user.downloads)
      .Line(call.minutesLeft)
      .Line(SecondsAfterMidnight(clock))
      .Line("0")
      .Line("FALSE")
      .Line("FALSE")
      .Line(Truth(settings.lockBaud != 0))
      .Line(call.callerBaud)
      .Line(Truth(call.callerBaud > 2400))
      .Line("0")
      .Line("0")
      .Line(host.nodeText)
      .Line("999")
      .Line("0")
      .Line("9999")
      .Line("0");
  return lines.Bytes();
}

void WriteSfdoorsDat(Run& run) {
  WriteDropFile(run, "SFDOORS.DAT",
                BuildSfdoorsDat(run.call, run.host, run.settings, run.user, run.Clock()));
}

}  // namespace hgears
