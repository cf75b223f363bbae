/*
 * Turns a call and the host record into four lines (name, port, speed, minutes left) through one
 * constant table, which is also handed out as the layout.
 */
#include "doorif/dropfiles/bbsinfo_oo.h"

#include "board/layout/layout_writer.h"
#include "doorif/dropfiles/meanings.h"
#include "doorif/dropfiles/values.h"
#include "doorif/run.h"

namespace hgears {

namespace {

using namespace layout;
using namespace layout::values;

constexpr LineField kLines[] = {
    {"user's full name", kText, From(CallerName)},
    {"COM port", kPortNumber, From(PortOrZero)},
    {"baud rate", kSpeed, From(CallerBaud)},
    {"minutes left", kMinutesLeft, From(MinutesLeft)},
};

constexpr TextLayout kLayout{kLines};

}  // namespace

const layout::TextLayout& BbsinfoOoLayout() { return kLayout; }

// NoSettings() and NoUser() fill the two sources this signature does not take, so a new line can
// draw on the call or host alone.
std::string BuildBbsinfoOo(const CallState& call, const HostConfig& host) {
  return WriteLines(kLayout, {call, host, NoSettings(), NoUser()});
}

}  // namespace hgears
