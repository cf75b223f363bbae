#pragma once
// The local header screen: logo, rule with the version, the status box.

namespace hgears {

struct Run;

void DrawHeaderScreen(Run& run);

}  // namespace hgears
