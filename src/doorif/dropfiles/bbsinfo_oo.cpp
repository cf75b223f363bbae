#include "doorif/dropfiles/bbsinfo_oo.h"

#include "doorif/dropfiles/drop_file.h"
#include "doorif/run.h"

namespace hgears {

std::string BuildBbsinfoOo(const CallState& call, const HostConfig& host) {
  const bool remote = call.callerBaud != 0;
  TextLines lines;
  lines.Line(call.callerName)
      .Line(remote ? host.portText : std::string("0"))
      .Line(call.callerBaud)
      .Line(call.minutesLeft);
  return lines.Bytes();
}

void WriteBbsinfoOo(Run& run) { WriteDropFile(run, "BBSINFO.OO", BuildBbsinfoOo(run.call, run.host)); }

}  // namespace hgears
