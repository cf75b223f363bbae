#include "doorif/dropfiles/generic_sys.h"

#include "doorif/dropfiles/drop_file.h"
#include "doorif/run.h"

namespace hgears {

std::string BuildGenericSys(const CallState& call, const HostConfig& host,
                            const SysopSettings& settings) {
  const bool remote = call.callerBaud != 0;
  TextLines lines;
  lines.Line(settings.sysopFirstName)
      .Line(remote ? "COM" + host.portText + ":" : std::string("COM0:"))
      .Line(call.minutesLeft);
  return lines.Bytes();
}

void WriteGenericSys(Run& run) {
  WriteDropFile(run, "GENERIC.SYS", BuildGenericSys(run.call, run.host, run.settings));
}

}  // namespace hgears
