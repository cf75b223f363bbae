#include "doorif/dropfiles/sfdoors_dat.h"

#include <cstdint>

#include "board/layout/layout_writer.h"
#include "doorif/dropfiles/meanings.h"
#include "doorif/dropfiles/values.h"
#include "doorif/run.h"

namespace hgears {

namespace {

using namespace layout;
using namespace layout::values;

// Read from the clock as its line is formed.
long long SecondsAfterMidnight(const Sources& s) {
  // This dereferences the pointer, so the layout needs Sources that carry a clock.
  const platform::DateTime now = s.clock->Now();
  // 18:30:15 gives (18 * 60 + 30) * 60 + 15 = 66615, more than 16 bits can hold.
  return (std::int32_t{now.hour} * 60 + now.minute) * 60 + now.second;
}

constexpr LineField kLines[] = {
    {"user number", kInt32, Fixed("1")},
    {"user name", kText, From(CallerName)},
    {"password", kText, From(Password)},
    {"first name", kText, From(FirstName)},
    {"baud rate", kSpeed, From(CallerBaud)},
    {"COM port", kPortNumber, From(PortText)},
    {"minutes left", kMinutesLeft, From(MinutesLeft)},
    {"time of day", kSecondOfDay, From(SecondsAfterMidnight)},
    {"board directory", kText, From(HostDirectory)},
    {"ANSI", kTrueFalse, FlagFrom(Ansi)},
    {"security level", kSecurityLevel, From(SecurityLevel)},
    {"uploads", kInt32, From(Uploads)},
    {"downloads", kInt32, From(Downloads)},
    {"minutes left (again)", kMinutesLeft, From(MinutesLeft)},
    {"time of day (again)", kSecondOfDay, From(SecondsAfterMidnight)},
    {"(fixed)", kInt16, Fixed("0")},
    {"(fixed)", kTrueFalse, Fixed("FALSE")},
    {"(fixed)", kTrueFalse, Fixed("FALSE")},
    {"port locked", kTrueFalse, FlagFrom(PortLocked)},
    {"baud rate (again)", kSpeed, From(CallerBaud)},
    {"error-correcting connection", kTrueFalse, FlagFrom(ErrorCorrecting)},
    {"(fixed)", kInt16, Fixed("0")},
    {"(fixed)", kInt16, Fixed("0")},
    {"node number", kNodeNumber, From(NodeText)},
    {"(fixed)", kInt16, Fixed("999")},
    {"(fixed)", kInt16, Fixed("0")},
    {"(fixed)", kInt16, Fixed("9999")},
    {"(fixed)", kInt16, Fixed("0")},
};

// The lines after the 28th that the longer forms add, of which door kits
// read the first four (the 32-line form is OpenDoors's).
constexpr LineField kLonger[] = {
    {"(line 29 of the longer forms)", kText}, {"(line 30 of the longer forms)", kText},
    {"(line 31 of the longer forms)", kText}, {"(line 32 of the longer forms)", kText},
    {"(line 33 of the longer forms)", kText}, {"(line 34 of the longer forms)", kText},
    {"(line 35 of the longer forms)", kText}, {"(line 36 of the longer forms)", kText},
    {"(line 37 of the longer forms)", kText}, {"(line 38 of the longer forms)", kText},
    {"(line 39 of the longer forms)", kText},
};

constexpr TextLayout kLayout{kLines};
constexpr TextLayout kLongerLayout{kLines, kLonger, true};

}  // namespace

const layout::TextLayout& SfdoorsDatLayout() { return kLayout; }
const layout::TextLayout& SfdoorsDatLongerLayout() { return kLongerLayout; }

std::string BuildSfdoorsDat(const CallState& call, const HostConfig& host,
                            const SysopSettings& settings, const UserRecord& user,
                            platform::Clock& clock) {
  // The initialisers go by position: the two empty braces fill the members between the user record
  // and the clock.
  return WriteLines(kLayout, {call, host, settings, user, {}, {}, &clock});
}

}  // namespace hgears
