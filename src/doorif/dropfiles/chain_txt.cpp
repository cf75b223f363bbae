#include "doorif/dropfiles/chain_txt.h"

#include <cstdint>

#include "common/text_rules.h"
#include "doorif/dropfiles/drop_file.h"
#include "doorif/run.h"

namespace hgears {

namespace {

// Minutes as seconds, formed in 32 bits so that 547 minutes and more stay positive.
std::int32_t Seconds(std::int16_t minutes) { return std::int32_t{minutes} * 60; }

}  // namespace

std::string BuildChainTxt(const CallState& call, const HostConfig& host,
                          const SysopSettings& settings, const UserRecord& user) {
  const std::string sysopName = settings.sysopFirstName + " " + settings.sysopLastName;
  const bool remote = call.callerBaud != 0;
  TextLines lines;
  lines.Line("2")
      .Line(call.callerName)
      .Line(call.callerName)
      .Line("")
      .Line("20")
      .Line("M")
      .Line("100")
      .Line(call.lastOnDate)
      .Line("80")
      .Line(user.screenLength)
      .Line(settings.standardSecurityLevel)
      .Line(call.callerName == sysopName ? "1" : "0")
      .Line("0")
      .Line(call.ansi ? "1" : "0")
      .Line(remote ? "1" : "0")
      .Line(Seconds(call.minutesLeft))
      .Line(host.hostDirectory)
      .Line(host.hostDirectory)
      .Line("SYSOP.LOG")
      .Line(remote ? common::Decimal(call.callerBaud) : std::string("KB"))
      .Line(host.portText)
      .Line(settings.boardName)
      .Line(sysopName)
      .Line(Seconds(call.logonMinute))
      .Line(Seconds(call.minutesUsed))
      .Line(user.uploadKb)
      .Line(user.uploads)
      .Line(user.downloadKb)
      .Line(user.downloads)
      .Line("8N1");
  return lines.Bytes();
}

void WriteChainTxt(Run& run) {
  WriteDropFile(run, "CHAIN.TXT", BuildChainTxt(run.call, run.host, run.settings, run.user));
}

}  // namespace hgears
