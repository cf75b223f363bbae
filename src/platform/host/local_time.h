#pragma once
// An instant as the host's zone gives it: the fields of the local date and
// time, or a text of them in strftime's terms. TZ and faketime move both, as
// they move the clock.

#include <ctime>
#include <string>

#include "platform/host/clock.h"

namespace platform {

// The local date and time of `when`; hundredths 0, a leap second held at 59.
DateTime LocalTimeOf(std::time_t when);

// `when` in local time through strftime's `format`: the stamps, dates and
// ISO 8601 instants the programs write. A text past 63 bytes comes back
// empty rather than cut.
std::string FormatLocalTime(std::time_t when, const char* format);

}  // namespace platform
