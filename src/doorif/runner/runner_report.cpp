/*
 * Carries a door start's or a logout's results from the child process to the runner over a pipe.
 * The two Report functions look the pipe up first and return without gathering anything when there
 * is none; otherwise Send writes the fields as NUL-ended NAME=value records, which
 * ParseRunnerReport turns back into the same map on the reading side.
 */
#include "doorif/runner/runner_report.h"

#include "common/text_rules.h"
#include "doorif/run.h"
#include "platform/host/com_lines.h"
#include "platform/host/descriptor_writes.h"
#include "platform/host/file_facts.h"
#include "platform/host/running_program.h"

namespace hgears {

namespace {

// The report's pipe, when the environment names one: only a pipe is
// written to, so a stray setting cannot make a run write into a file or
// the caller's line.
int ReportDescriptor(const platform::Environment& environment) {
  const std::optional<std::string> where = environment.Get(kRunnerReportVariable);
  if (!where) return -1;
  const std::optional<int> fd = platform::InheritedDescriptor(*where);
  if (!fd || !platform::IsPipe(*fd)) return -1;
  return *fd;
}

void Send(int fd, const RunnerReport& fields) {
  std::string bytes;
  // The minutes "30" go out as "minutes=30" and a NUL, 11 bytes in all.
  for (const auto& [name, value] : fields) bytes.append(name).append("=").append(value).push_back('\0');
  // A runner that has gone has nobody left to tell: what is not taken is dropped.
  platform::WriteAllTo(fd, bytes);
}

}  // namespace

std::string AbsoluteHostPath(const platform::FileSystem& files, std::string_view pathText) {
  std::string path = files.Resolve(pathText.empty() ? std::string_view(".") : pathText).hostPath;
  if (!path.empty() && path.front() == '/') return path;
  const std::optional<std::string> working = platform::WorkingDirectory();
  // Without a working directory the relative path is returned as it is, so a caller can still get
  // one that is not absolute.
  if (!working) return path;
  std::string absolute = *working;
  if (!path.empty() && path != ".") absolute.append("/").append(path);
  return absolute;
}

void ReportDoorStart(Run& run) {
  const int fd = ReportDescriptor(run.services.environment);
  if (fd < 0) return;
  RunnerReport fields;
  fields["node"] = run.host.nodeText;
  fields["minutes"] = std::to_string(run.call.minutesLeft);
  fields["caller"] = common::BlankControls(run.call.callerName);
  fields["type"] = run.invocation.doorType;
  fields["directory"] = AbsoluteHostPath(run.Files(), run.invocation.doorDirectory);
  // The empty case is caught here because AbsoluteHostPath would turn an empty text into the
  // current directory.
  fields["dropfile"] =
      run.dropFilesWritten.empty() ? std::string() : AbsoluteHostPath(run.Files(), run.dropFilesWritten.front());
  fields["sessionlog"] = run.host.hostDirectory + std::string(kSessionLogName);
  fields["line"] = run.call.callerBaud == 0 ? std::string()
                                            : platform::ComLineName(run.services.environment, run.host.portNumber);
  Send(fd, fields);
}

void ReportLogout(Run& run) {
  const int fd = ReportDescriptor(run.services.environment);
  if (fd < 0) return;
  Send(fd, {{"minutes", run.doorMinutesText}});
}

RunnerReport ParseRunnerReport(std::string_view bytes) {
  RunnerReport fields;
  while (!bytes.empty()) {
    // A last field without its NUL is still taken: both minimums stop at the end of the bytes.
    const std::size_t end = std::min(bytes.find('\0'), bytes.size());
    const std::string_view field = bytes.substr(0, end);
    bytes.remove_prefix(std::min(end + 1, bytes.size()));
    const std::size_t equals = field.find('=');
    if (equals == std::string_view::npos) continue;
    // The split is at the first "=", so "directory=/a=b" gives the value "/a=b"; of two fields
    // with one name the later wins.
    fields.insert_or_assign(std::string(field.substr(0, equals)), std::string(field.substr(equals + 1)));
  }
  return fields;
}

}  // namespace hgears
