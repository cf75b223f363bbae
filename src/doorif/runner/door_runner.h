#pragma once
// The door runner: one command line that starts a door as the host's batch
// file would, runs it on the caller's line, ends it when the caller hangs
// up, the caller's time is used up or the board stops the runner, and
// always logs it out:
//   hgears GAP /srv/bbs/c/DOORS/GAME --door 3 -- ./game -n {node}
// The door start and the logout are child runs of this same program, as a
// batch file would run them (their console lines, exit codes, door log and
// timer are theirs); the runner itself watches, signals and records the
// session.

#include <string>
#include <vector>

#include "platform/host/child_process.h"

namespace hgears {

// Exit codes of a door run that did not end by the door's own exit (then
// the code is the door's) or by a failed door start or logout (then the
// code is theirs).
inline constexpr int kExitTimeUp = 120;
inline constexpr int kExitHungUp = 121;
inline constexpr int kExitStopped = 122;
inline constexpr int kExitRefused = 123;   // the door was not started: its line or command is wrong
inline constexpr int kExitNotRun = 127;    // the door's program could not be run
inline constexpr int kExitCrashBase = 128; // + the signal that killed the door

// Runs the whole session for the program's parameters (without its name);
// returns the exit code. `self` is this program's work from its main: the
// door start and the logout are forked children that run it, which saves
// each an exec (nullptr: they are exec'd). The runner never calls it.
int RunDoorSession(const std::vector<std::string>& parameters, platform::ProgramEntry self);

}  // namespace hgears
