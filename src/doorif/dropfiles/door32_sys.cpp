#include "doorif/dropfiles/door32_sys.h"

#include "doorif/dropfiles/drop_file.h"
#include "doorif/run.h"
#include "doorif/settings/menu_input.h"
#include "platform/com_lines.h"

namespace hgears {

namespace {

// How the door talks to the caller: the door kits' comm types.
constexpr int kLocal = 0;
constexpr int kSerial = 1;
constexpr int kSocket = 2;

// The COM ports the serial driver knows; no other port has a line behind it.
bool IsComPort(int port) { return port >= 1 && port <= 4; }

}  // namespace

std::string BuildDoor32Sys(const CallState& call, const HostConfig& host, const SysopSettings& settings,
                           std::optional<int> callerSocket) {
  const bool remote = call.callerBaud != 0;
  const int commType = !remote ? kLocal : callerSocket ? kSocket : kSerial;
  const long long handle = commType == kSocket ? *callerSocket : commType == kSerial ? host.portNumber : 0;
  TextLines lines;
  lines.Line(commType)
      .Line(handle)
      .Line(call.callerBaud)
      .Line("GT Power " + FormatHostVersion(settings.hostVersion))
      .Line(call.recordNumber)
      .Line(call.callerName)
      .Line(call.callerName)  // the handle: the user base keeps no alias
      .Line(settings.standardSecurityLevel)
      .Line(call.minutesLeft)
      .Line(call.ansi ? "1" : "0")
      .Line(host.nodeText);
  return lines.Bytes();
}

void WriteDoor32Sys(Run& run) {
  std::optional<int> callerSocket;
  if (IsComPort(run.host.portNumber)) {
    callerSocket = platform::InheritedSocket(platform::ComLineName(run.services.environment, run.host.portNumber));
  }
  WriteDropFile(run, "DOOR32.SYS", BuildDoor32Sys(run.call, run.host, run.settings, callerSocket));
}

}  // namespace hgears
