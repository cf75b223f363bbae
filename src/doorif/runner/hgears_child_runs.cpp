#include "doorif/runner/hgears_child_runs.h"

#include "doorif/runner/door_runner.h"
#include "platform/host/child_process.h"
#include "platform/host/descriptor_transfers.h"
#include "platform/host/running_program.h"

namespace hgears {

namespace {

// This program itself, whatever PATH holds now: its path, so that ps and
// the journal name the child hgears, or /proc/self/exe when that path has
// gone (the program replaced by an upgrade while the door ran).
std::string SelfPath() {
  const std::optional<std::string> path = platform::OwnProgramPath();
  return path && platform::MayExecute(*path) ? *path : std::string(platform::kOwnProgramLink);
}

bool NamesVariable(const std::string& entry, std::string_view name) {
  return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=';
}

}  // namespace

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> environment;
  for (std::string& entry : platform::ProcessEnvironment()) {
    bool replaced = NamesVariable(entry, kRunnerReportVariable);
    for (const std::string& added : extra) {
      replaced = replaced || NamesVariable(entry, std::string_view(added).substr(0, added.find('=')));
    }
    if (!replaced) environment.push_back(std::move(entry));
  }
  environment.insert(environment.end(), extra.begin(), extra.end());
  return environment;
}

ChildRunResult RunHgearsChild(const std::vector<std::string>& parameters, platform::ProgramEntry entry) {
  ChildRunResult result;
  std::optional<platform::DescriptorPair> pipe = platform::OpenPipe();
  if (!pipe) {
    result.exitCode = kExitNotRun;
    return result;
  }
  const int reportEnd = pipe->theirs.Get();
  platform::ChildSpec spec;
  spec.program = SelfPath();
  spec.argv.push_back("hgears");
  spec.argv.insert(spec.argv.end(), parameters.begin(), parameters.end());
  spec.environment = ChildEnvironment({std::string(kRunnerReportVariable) + "=fd:" + std::to_string(reportEnd)});
  spec.descriptors.push_back({reportEnd, reportEnd});
  int error = 0;
  std::optional<platform::Child> child = [&] {
    std::optional<platform::Child> forked = platform::Child::Fork(spec, entry, &error);
    return forked ? std::move(forked) : platform::Child::Spawn(spec, &error);
  }();
  pipe->theirs.Close();
  if (!child) {
    result.exitCode = kExitNotRun;
    return result;
  }
  // Read to its end before the wait, so a child never waits on a full pipe.
  const std::string bytes = platform::ReadToEnd(pipe->ours.Get());
  pipe->ours.Close();
  const platform::ChildEnd end = child->Wait();
  result.exitCode = end.status ? *end.status : 128 + end.signal.value_or(0);
  result.report = ParseRunnerReport(bytes);
  return result;
}

}  // namespace hgears
