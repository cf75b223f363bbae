/*
 * Writes a three-line drop file from one table and returns that table as the published layout.
 * Table order is line order, so moving an entry changes what a door reads.
 */
#include "doorif/dropfiles/generic_sys.h"

#include "board/layout/layout_writer.h"
#include "doorif/dropfiles/meanings.h"
#include "doorif/dropfiles/values.h"
#include "doorif/run.h"

namespace hgears {

namespace {

using namespace layout;
using namespace layout::values;

// Prefix and suffix frame the port, so port 2 reads "COM2:".
constexpr LineField kLines[] = {
    {"sysop's first name", kText, From(SysopFirstName)},
    {"COM port", kPortNumber, From(PortOrZero), 1, "COM", ":"},
    {"minutes left", kMinutesLeft, From(MinutesLeft)},
};

constexpr TextLayout kLayout{kLines};

}  // namespace

const layout::TextLayout& GenericSysLayout() { return kLayout; }

std::string BuildGenericSys(const CallState& call, const HostConfig& host,
                            const SysopSettings& settings) {
  return WriteLines(kLayout, {call, host, settings, NoUser()});
}

}  // namespace hgears
