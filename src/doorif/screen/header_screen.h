#pragma once
// The local header screen: logo, rule with the version, the status box. The
// door start draws it and so does the setup menu, which is why it lies below both.

namespace hgears {

struct Run;

void DrawHeaderScreen(Run& run);

}  // namespace hgears
