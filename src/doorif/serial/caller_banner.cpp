#include "doorif/serial/caller_banner.h"

#include "doorif/run.h"

namespace hgears {

// Filled in with the serial driver; until then no banner goes out.
void ShowCallerBanner(Run& run, bool oneLine) {
  (void)run;
  (void)oneLine;
}

bool SendLine(Run& run, std::string_view text) {
  (void)run;
  (void)text;
  return false;
}

}  // namespace hgears
