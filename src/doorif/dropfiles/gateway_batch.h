#pragma once
// The one-line batch files that start a whole second board as a door:
// GT-WWIV.BAT for a WWIV board, GT-QBBS.BAT for a QuickBBS board.

#include <string>

#include "board/layout/layout.h"
#include "board/records/call_state.h"

namespace hgears {

const layout::TextLayout& WwivGateLayout();
const layout::TextLayout& QbbsGateLayout();

// "BBS /B<speed> /O /H"; a local caller keeps the speed switch (/B0).
std::string BuildWwivGateBatch(const CallState& call);
// "QUICKBBS -L" for a local caller, else "QUICKBBS -B<speed> -T<minutes left>".
std::string BuildQbbsGateBatch(const CallState& call);

}  // namespace hgears
