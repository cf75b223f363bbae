#pragma once
// Building the call state from the caller file and the clock (the records are
// in board/records/call_state.h).

#include "board/records/call_state.h"

namespace hgears {

struct Run;

// Reads GTUSER.BBS into run.callerFields and sets callerMark, firstName,
// lastName and callerName; ends the run with exit code 1 when it cannot be opened.
void ReadCallerFile(Run& run);
// ReadCallerFile, then the speeds, graphics, minutes and time texts.
void BuildCallState(Run& run);

}  // namespace hgears
