#pragma once
// The running program itself: the file it was started from, its working
// directory, whether it runs as root, and whether it may run another file.

#include <optional>
#include <string>

namespace platform {

// The link that always leads to the running program's file, even once the
// file was replaced or removed (an upgrade while a door runs).
inline constexpr const char* kOwnProgramLink = "/proc/self/exe";

// The path of the file the running program was started from, as the host
// names it; nullopt when the host does not say.
std::optional<std::string> OwnProgramPath();

// The absolute path of the working directory; nullopt when the host cannot
// give it (a directory removed, a path longer than the host's limit).
std::optional<std::string> WorkingDirectory();

// Whether the program runs with root's rights (its effective user).
bool RunsAsRoot();

// Whether this user may run the file at `hostPath` (execute permission).
bool MayExecute(const std::string& hostPath);

}  // namespace platform
