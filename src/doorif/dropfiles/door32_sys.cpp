/*
 * Tells a door how to reach its caller, who that is and how long they may stay. CommType sorts the
 * call into local, serial or socket, and both the first line and Handle take their answer from it,
 * so type and handle agree. BuildDoor32Sys gathers the sources and WriteLines fills the eleven
 * rows from them.
 */
#include "doorif/dropfiles/door32_sys.h"

#include "board/layout/layout_writer.h"
#include "doorif/dropfiles/meanings.h"
#include "doorif/dropfiles/values.h"
#include "doorif/run.h"
#include "doorif/settings/menu_input.h"

namespace hgears {

namespace {

using namespace layout;
using namespace layout::values;

// How the door talks to the caller: the door kits' comm types.
constexpr int kLocal = 0;
constexpr int kSerial = 1;
constexpr int kSocket = 2;

constexpr Name kCommTypes[] = {{"0", "local"}, {"1", "serial"}, {"2", "telnet (socket)"}};
constexpr Name kEmulations[] = {
    {"1", "ANSI"}, {"0", "ASCII"}, {"2", "AVATAR"}, {"3", "RIP"}, {"4", "Max Graphics"}};

// Speed 0 is tested first, so a local call stays local even when a socket descriptor is present.
int CommType(const Sources& s) {
  return s.call.callerBaud == 0 ? kLocal : s.callerSocket ? kSocket : kSerial;
}
long long CommTypeNumber(const Sources& s) { return CommType(s); }
// The descriptor is read only under kSocket, which CommType returns only when there is one. Speed
// 19200 with socket 7 gives 7, the same speed on port 2 without a socket gives 2, and speed 0
// gives 0.
long long Handle(const Sources& s) {
  const int commType = CommType(s);
  return commType == kSocket ? *s.callerSocket : commType == kSerial ? s.host.portNumber : 0;
}
std::string BbsId(const Sources& s) { return "GT Power " + FormatHostVersion(s.settings.hostVersion); }

constexpr LineField kLines[] = {
    {"comm type", {Kind::kWord, 0, 0, kCommTypes}, From(CommTypeNumber)},
    {"comm or socket handle", kInt32, From(Handle)},
    {"baud rate", kSpeed, From(CallerBaud)},
    {"BBS software and version", kText, From(BbsId)},
    {"user record position", kInt32, From(RecordNumber)},
    {"user's real name", kText, From(CallerName)},
    {"user's handle", kText, From(CallerName)},  // the user base keeps no alias
    {"security level", kSecurityLevel, From(SecurityLevel)},
    {"minutes left", kMinutesLeft, From(MinutesLeft)},
    {"emulation", {Kind::kWord, 0, 0, kEmulations}, FlagFrom(Ansi)},
    {"node number", kNodeNumber, From(NodeText)},
};

constexpr TextLayout kLayout{kLines};

}  // namespace

const layout::TextLayout& Door32SysLayout() { return kLayout; }

std::string BuildDoor32Sys(const CallState& call, const HostConfig& host, const SysopSettings& settings,
                           std::optional<int> callerSocket) {
  // The values go in by position: the two empty braces and nullptr hold the places between the
  // user record and callerSocket.
  return WriteLines(kLayout, {call, host, settings, NoUser(), {}, {}, nullptr, callerSocket});
}

}  // namespace hgears
