#pragma once
// BBSINFO.OO, the 4-line drop file of Operation Overkill II.

#include <string>

#include "board/layout/layout.h"
#include "board/records/call_state.h"
#include "board/records/host_config.h"

namespace hgears {

const layout::TextLayout& BbsinfoOoLayout();

std::string BuildBbsinfoOo(const CallState& call, const HostConfig& host);

}  // namespace hgears
