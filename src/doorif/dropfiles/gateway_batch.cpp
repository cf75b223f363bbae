/*
 * Turns a call into the single command line that starts a second board, each from a one-entry
 * table run through WriteLines. The accessors return the same tables, so the published layout and
 * the written text share one definition.
 */
#include "doorif/dropfiles/gateway_batch.h"

#include "board/layout/layout_writer.h"
#include "doorif/dropfiles/meanings.h"
#include "doorif/dropfiles/values.h"
#include "doorif/run.h"

namespace hgears {

namespace {

using namespace layout;
using namespace layout::values;

// QuickBBS's switches: -L alone for a local caller.
std::string QbbsSwitches(const Sources& s) {
  // A speed of 0 marks a local call; 2400 baud with 45 minutes left gives "-B2400 -T45".
  if (s.call.callerBaud == 0) return "-L";
  return "-B" + std::to_string(s.call.callerBaud) + " -T" + std::to_string(s.call.minutesLeft);
}

constexpr LineField kWwivLines[] = {
    {"start WWIV at the caller's speed", kSpeed, From(CallerBaud), 1, "BBS /B", " /O /H"},
};
constexpr LineField kQbbsLines[] = {
    {"start QuickBBS", {Kind::kSwitches}, From(QbbsSwitches), 1, "QUICKBBS "},
};

constexpr TextLayout kWwivLayout{kWwivLines};
constexpr TextLayout kQbbsLayout{kQbbsLines};

}  // namespace

const layout::TextLayout& WwivGateLayout() { return kWwivLayout; }
const layout::TextLayout& QbbsGateLayout() { return kQbbsLayout; }

std::string BuildWwivGateBatch(const CallState& call) {
  // The table draws on the call alone, so host, settings and user are placeholders.
  return WriteLines(kWwivLayout, {call, NoHost(), NoSettings(), NoUser()});
}

std::string BuildQbbsGateBatch(const CallState& call) {
  return WriteLines(kQbbsLayout, {call, NoHost(), NoSettings(), NoUser()});
}

}  // namespace hgears
