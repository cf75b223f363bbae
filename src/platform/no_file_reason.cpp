#include "platform/no_file_reason.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/dos_error.h"
#include "platform/file_opening.h"

namespace platform {

namespace {

std::string Line(int dosError, const std::string& hostPath, int hostError = 0) {
  std::string text = "  " + dos::Meaning(dosError);
  if (hostError != 0) text += std::string(" (") + std::strerror(hostError) + ")";
  return text + ": " + hostPath;
}

// `tried` names nothing because a directory on its way is missing, is no
// directory or cannot be searched: the first such one, from the host root on.
std::string OnTheWay(const std::string& tried) {
  for (std::size_t end = tried.find('/', 1); end != std::string::npos; end = tried.find('/', end + 1)) {
    const std::string directory = tried.substr(0, end);
    struct stat status {};
    if (::stat(directory.c_str(), &status) != 0) {
      const int error = errno;
      if (error == ENOENT) return Line(dos::kPathNotFound, tried) + " (no directory " + directory + ")";
      return Line(dos::FromErrno(error), tried, error);
    }
    if (!S_ISDIR(status.st_mode)) {
      return Line(dos::kPathNotFound, tried) + " (" + directory + " is not a directory)";
    }
  }
  return Line(dos::kPathNotFound, tried);
}

}  // namespace

std::optional<std::string> NoFileReason(const FileSystem& files, std::string_view pathText) {
  if (std::optional<std::string> problem = files.DriveProblem(pathText)) return AsSentence(*problem);
  const FileSystem::Resolution resolution = files.Resolve(pathText);
  if (resolution.dosError != 0) {
    // A text that names no host path at all (a NUL byte in it) has only its note.
    if (resolution.tried.empty() || resolution.tried.front() != '/') {
      return "  " + dos::Meaning(resolution.dosError) + ": " + resolution.tried;
    }
    return OnTheWay(resolution.tried);
  }
  const std::string& hostPath = resolution.hostPath;
  // A link the link rule does not follow, at the name or on its way.
  if (const host::Opening opening = host::OpenPath(hostPath, O_PATH); opening.refused) {
    return Line(opening.refusedAtName ? dos::kFileNotFound : dos::kAccessDenied, opening.path) +
           opening.refused->Note();
  }
  struct stat status {};
  if (::stat(hostPath.c_str(), &status) != 0) {
    const int error = errno;
    if (error == ENOENT) return Line(dos::kFileNotFound, hostPath);
    return Line(dos::FromErrno(error, dos::Access::kRead), hostPath, error);
  }
  if (S_ISREG(status.st_mode)) return std::nullopt;
  return Line(dos::kAccessDenied, hostPath) + (S_ISDIR(status.st_mode) ? " (a directory)" : " (not a regular file)");
}

}  // namespace platform
