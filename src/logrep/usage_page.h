#pragma once
// The usage figures as one self-contained web page (UTF-8 HTML): no script,
// no file or font from elsewhere, so it shows the same from a board's web
// directory and from a file:// address. Both charts are CSS bars with a
// table of their figures behind them, which is what a screen reader reads.

#include <string>
#include <string_view>

#include "logrep/usage_report.h"

namespace hgearlog {

// The widest door bar, the top door's, in CSS pixels; the others are in the
// ratio of their minutes, rounded to whole pixels.
inline constexpr int kDoorBarPixels = 400;
// The tallest bar of the time chart.
inline constexpr int kTimeBarPixels = 120;

// The text with &, <, >, " and ' written as character references.
std::string HtmlEscaped(std::string_view utf8);

std::string UsagePage(const UsageReport& report);

}  // namespace hgearlog
