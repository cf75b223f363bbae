#pragma once
// USERINFO.TXT, the 5-line drop file of Milton Gameworks doors.

#include <string>

#include "board/layout/layout.h"
#include "board/records/call_state.h"
#include "board/records/host_config.h"

namespace hgears {

const layout::TextLayout& UserinfoLayout();

std::string BuildUserinfo(const CallState& call, const HostConfig& host);

}  // namespace hgears
