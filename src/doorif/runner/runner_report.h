#pragma once
// What a door start or a logout run as the door runner's child tells the
// runner, on the pipe the runner names in HGEARS_RUNNER_REPORT=fd:N: fields
// of NAME=value, each ended by a NUL (no value holds one; a name or path
// may hold a line end). It does not depend on the console's lines or on the
// exit code, which keep their meaning for the sysop. Without the variable
// (a door start run by a batch file) nothing is written.

#include <map>
#include <string>
#include <string_view>

namespace platform {
class Environment;
class FileSystem;
}  // namespace platform

namespace hgears {

struct Run;

inline constexpr std::string_view kRunnerReportVariable = "HGEARS_RUNNER_REPORT";
// The session log, beside the door log in the host directory.
inline constexpr std::string_view kSessionLogName = "hgeardor.jsonl";

// The fields of a door start that has written its drop files and logged
// its start: node, minutes (left to the caller), caller, type, directory and
// dropfile (absolute host paths), sessionlog (a path text), line (the
// HGEARS_COMn setting of the caller's port, empty for a local call).
void ReportDoorStart(Run& run);
// The fields of a logout that has logged its minutes: minutes.
void ReportLogout(Run& run);

using RunnerReport = std::map<std::string, std::string, std::less<>>;
// The fields in the bytes read from the pipe; a field without "=" is left out.
RunnerReport ParseRunnerReport(std::string_view bytes);

// The absolute host path a path text names (DOS- or host-form; empty for
// the current directory).
std::string AbsoluteHostPath(const platform::FileSystem& files, std::string_view pathText);

}  // namespace hgears
