#include "platform/host/no_file_reason.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/dos_error.h"
#include "platform/host/file_opening.h"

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

// "user bbs (uid 1000), group bbs (gid 1000)", or "uid 4242, gid 4242" for
// ids without a name: who the run is, as the permissions see it.
std::string RunningUser() {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  std::string text = "user ";
  char buffer[4096];
  struct passwd account {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(uid, &account, buffer, sizeof buffer, &found) == 0 && found != nullptr) {
    text += std::string(found->pw_name) + " (uid " + std::to_string(uid) + ")";
  } else {
    text = "uid " + std::to_string(uid);
  }
  text += ", ";
  struct group team {};
  struct group* foundGroup = nullptr;
  if (::getgrgid_r(gid, &team, buffer, sizeof buffer, &foundGroup) == 0 && foundGroup != nullptr) {
    text += "group " + std::string(foundGroup->gr_name) + " (gid " + std::to_string(gid) + ")";
  } else {
    text += "gid " + std::to_string(gid);
  }
  return text;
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

std::string FailureCause(const IoFailure& failure) {
  const std::string& tried = failure.tried;
  // A path the program has already given a note of its own, or none at all.
  if (tried.empty() || tried.front() != '/' || tried.back() == ')') return {};
  if (failure.DosError() == dos::kPathNotFound) {
    // The note OnTheWay puts after the path: the directory missing on the way.
    const std::string line = OnTheWay(tried);
    const std::string plain = Line(dos::kPathNotFound, tried);
    return line.size() > plain.size() && line.compare(0, plain.size(), plain) == 0 ? line.substr(plain.size())
                                                                                    : std::string();
  }
  if (failure.DosError() != dos::kAccessDenied || (failure.hostError != EACCES && failure.hostError != EPERM)) {
    return {};
  }
  std::string cause = " (this run is " + RunningUser();
  // A file that is not there could not be made: the directory is what refused.
  struct stat status {};
  const std::size_t slash = tried.rfind('/');
  const std::string directory = slash == 0 ? std::string("/") : tried.substr(0, slash);
  if (::lstat(tried.c_str(), &status) != 0 && errno == ENOENT &&
      ::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    cause += ", which may not write in " + directory;
  }
  return cause + ")";
}

}  // namespace platform
