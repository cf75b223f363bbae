#pragma once
// HGEARS as a process: the platform services of the host (environment, files,
// clock, console, keyboard, the PC hardware model) put together for one run.

namespace hgears {

// Runs the program with the process's parameters and returns its exit code.
int RunProcess(int argc, char** argv);

}  // namespace hgears
