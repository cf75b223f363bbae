#pragma once
// The three-letter month names of the bulletins.

#include <string_view>

namespace hgearlog {

// "Jan" to "Dec" for 1 to 12; empty for any other number.
std::string_view MonthName(int month);

}  // namespace hgearlog
