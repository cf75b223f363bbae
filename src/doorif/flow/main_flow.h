#pragma once
// The program flow of HGEARS: start-up, then the setup menu, a door start or a
// door logout.

#include <string>
#include <vector>

namespace hgears {

struct Run;

// The whole run; returns at exit code 0, otherwise throws platform::RunEnded.
void Main(Run& run);
// Fills run.invocation; opens the setup menu, refuses an old host version or
// shows the help screen.
void ParseCommandLine(Run& run);
// The help screen's rows, one a door type (and the logout row), each from the
// door-type table in the screen's fixed frame.
std::vector<std::string> HelpScreenRows();
// The help screen; ends the run with exit code 1.
[[noreturn]] void ShowHelp(Run& run);
// A warning of an unknown HGEARS_NAMES, the door type's files in the
// table's order, then the door timer.
void WriteDropFiles(Run& run);

}  // namespace hgears
