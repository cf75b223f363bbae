#pragma once
// The door start and the logout as child runs of this program, exactly as a
// batch file runs them: the same program, environment and descriptors
// (GTPATH, HGEARS_COMn=fd:N), their console lines on the runner's output,
// their exit codes. Each tells the runner its fields on a pipe (see
// runner_report.h).

#include <string>
#include <vector>

#include "doorif/runner/runner_report.h"
#include "platform/host/child_process.h"

namespace hgears {

struct ChildRunResult {
  int exitCode = 0;
  RunnerReport report;
};

// Runs this program with the parameters; the exit code is 128 + the signal
// when a signal ended it. With `entry`, this program's work from its main,
// the child is forked and runs it, as if exec'd with the same argument
// vector and environment (each exec costs the C library's start-up again);
// without it, or when this process cannot fork a run, it is exec'd.
ChildRunResult RunHgearsChild(const std::vector<std::string>& parameters, platform::ProgramEntry entry);

// The environment for a child of the runner: this process's, without the
// report's variable, with `extra` (NAME=value) added.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra = {});

}  // namespace hgears
