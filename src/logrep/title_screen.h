#pragma once
// The reporter's title screen on the local console.

#include "logrep/reporter_config.h"
#include "platform/host/console.h"

namespace hgearlog {

// The seven banner lines, 71 characters each, the first carrying the words
// "Log Reporter".
const char* const* TitleBanner();
inline constexpr int kTitleBannerLines = 7;

// Clears the screen, draws the banner centred on rows 1 to 7 in colourHF, the
// rule of row 8 with the identification text and the version in colourWR, and
// leaves the cursor at column 1 of row 10.
void ShowTitleScreen(platform::Console& console, const ReporterConfig& config);

}  // namespace hgearlog
