#pragma once
// USERINFO.TXT, the 5-line drop file of Milton Gameworks doors.

#include <string>

#include "doorif/dropfiles/layout.h"
#include "doorif/records/call_state.h"
#include "doorif/records/host_config.h"

namespace hgears {

const layout::TextLayout& UserinfoLayout();

std::string BuildUserinfo(const CallState& call, const HostConfig& host);

}  // namespace hgears
