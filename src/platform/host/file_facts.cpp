/*
 * Each question is answered by one system call that opens nothing, and a failed call shows in the
 * returned value.
 */
#include "platform/host/file_facts.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace platform {

namespace {

FileKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::kRegular;
  if (S_ISDIR(mode)) return FileKind::kDirectory;
  if (S_ISLNK(mode)) return FileKind::kSymbolicLink;
  return FileKind::kOther;
}

}  // namespace

FileFacts FactsOf(const std::string& hostPath) {
  struct stat status {};
  if (::lstat(hostPath.c_str(), &status) != 0) {
    // ENOTDIR means something on the way is no directory, so nothing can have the name; EACCES,
    // for one, leaves that undecided.
    return {errno == ENOENT || errno == ENOTDIR ? FileKind::kNothing : FileKind::kUnknown, 0};
  }
  return {KindOf(status.st_mode), static_cast<std::uint64_t>(status.st_size)};
}

bool IsOpenDescriptor(int fd) { return ::fcntl(fd, F_GETFD) >= 0; }

bool IsPipe(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode);
}

}  // namespace platform
