#pragma once
// The end of a run, the same for both programs.

#include <functional>

#include "platform/host/console.h"
#include "platform/host/exit_hooks.h"

namespace platform {

// Runs `body` as a whole run and returns its exit code: 0 when it returns, the
// code of a RunEnded, or for the I/O-error stop its DOS error number after the
// line "Runtime error N at LOCATION." and a line with the error's meaning and
// the host path, below everything on the screen. The exit hooks run at every
// end, then the console finishes: the cursor on a line below the screen.
int RunToEnd(Console& console, ExitHooks& exitHooks, const std::function<void()>& body);

}  // namespace platform
