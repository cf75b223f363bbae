#include "doorif/runner/hgears_child_runs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "doorif/runner/door_runner.h"
#include "platform/host/child_process.h"

namespace hgears {

namespace {

// This program itself, whatever PATH holds now: its path, so that ps and
// the journal name the child hgears, or /proc/self/exe when that path has
// gone (the program replaced by an upgrade while the door ran).
std::string SelfPath() {
  constexpr const char* kSelf = "/proc/self/exe";
  char path[4096];
  const ssize_t length = readlink(kSelf, path, sizeof path - 1);
  if (length <= 0) return kSelf;
  path[length] = '\0';
  return access(path, X_OK) == 0 ? std::string(path) : std::string(kSelf);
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
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    result.exitCode = kExitNotRun;
    return result;
  }
  platform::ChildSpec spec;
  spec.program = SelfPath();
  spec.argv.push_back("hgears");
  spec.argv.insert(spec.argv.end(), parameters.begin(), parameters.end());
  spec.environment = ChildEnvironment({std::string(kRunnerReportVariable) + "=fd:" + std::to_string(pipeEnds[1])});
  spec.descriptors.push_back({pipeEnds[1], pipeEnds[1]});
  int error = 0;
  std::optional<platform::Child> child = [&] {
    std::optional<platform::Child> forked = platform::Child::Fork(spec, entry, &error);
    return forked ? std::move(forked) : platform::Child::Spawn(spec, &error);
  }();
  close(pipeEnds[1]);
  if (!child) {
    close(pipeEnds[0]);
    result.exitCode = kExitNotRun;
    return result;
  }
  // Read to its end before the wait, so a child never waits on a full pipe.
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipeEnds[0]);
  const platform::ChildEnd end = child->Wait();
  result.exitCode = end.status ? *end.status : 128 + end.signal.value_or(0);
  result.report = ParseRunnerReport(bytes);
  return result;
}

}  // namespace hgears
