#pragma once
// USERINFO.TXT, the 5-line drop file of Milton Gameworks doors.

#include <string>

#include "doorif/dropfiles/layout.h"
#include "doorif/records/call_state.h"
#include "doorif/records/host_config.h"

namespace hgears {

struct Run;

const layout::TextLayout& UserinfoLayout();

std::string BuildUserinfo(const CallState& call, const HostConfig& host);

// Creates or replaces USERINFO.TXT in the door directory.
void WriteUserinfo(Run& run);

}  // namespace hgears
