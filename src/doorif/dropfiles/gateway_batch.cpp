#include "doorif/dropfiles/gateway_batch.h"

#include "common/text_rules.h"
#include "doorif/dropfiles/drop_file.h"
#include "doorif/run.h"

namespace hgears {

std::string BuildWwivGateBatch(const CallState& call) {
  return TextLines().Line("BBS /B" + common::Decimal(call.callerBaud) + " /O /H").Bytes();
}

std::string BuildQbbsGateBatch(const CallState& call) {
  if (call.callerBaud == 0) return TextLines().Line("QUICKBBS -L").Bytes();
  return TextLines()
      .Line("QUICKBBS -B" + common::Decimal(call.callerBaud) + " -T" +
            common::Decimal(call.minutesLeft))
      .Bytes();
}

void WriteWwivGateBatch(Run& run) { WriteDropFile(run, "GT-WWIV.BAT", BuildWwivGateBatch(run.call)); }

void WriteQbbsGateBatch(Run& run) { WriteDropFile(run, "GT-QBBS.BAT", BuildQbbsGateBatch(run.call)); }

}  // namespace hgears
