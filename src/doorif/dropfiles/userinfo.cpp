#include "doorif/dropfiles/userinfo.h"

#include <cstdint>

#include "doorif/dropfiles/drop_file.h"
#include "doorif/run.h"

namespace hgears {

std::string BuildUserinfo(const CallState& call, const HostConfig& host) {
  const bool remote = call.callerBaud != 0;
  // Seconds are formed in 32 bits: 1200 minutes give 72000, not a wrapped 16-bit value.
  const std::int32_t secondsLeft = std::int32_t{call.minutesLeft} * 60;
  TextLines lines;
  lines.Line(call.callerName)
      .Line(call.callerBaud)
      .Line("8")
      .Line(secondsLeft)
      .Line(remote ? host.portText : std::string("LOCAL"));
  return lines.Bytes();
}

void WriteUserinfo(Run& run) { WriteDropFile(run, "USERINFO.TXT", BuildUserinfo(run.call, run.host)); }

}  // namespace hgears
