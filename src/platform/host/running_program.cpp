/*
 * Asks the kernel about the process itself, turning failed path lookups into nullopt.
 */
#include "platform/host/running_program.h"

#include <unistd.h>

#include <climits>

namespace platform {

std::optional<std::string> OwnProgramPath() {
  char path[4096];
  const ssize_t length = ::readlink(kOwnProgramLink, path, sizeof path - 1);
  if (length <= 0) return std::nullopt;
  // readlink adds no terminating zero, so the returned length sets the string's end.
  return std::string(path, static_cast<std::size_t>(length));
}

std::optional<std::string> WorkingDirectory() {
  char working[PATH_MAX];
  if (::getcwd(working, sizeof working) == nullptr) return std::nullopt;
  return std::string(working);
}

bool RunsAsRoot() { return ::geteuid() == 0; }

bool MayExecute(const std::string& hostPath) { return ::access(hostPath.c_str(), X_OK) == 0; }

}  // namespace platform
