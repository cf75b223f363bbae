/*
 * Makes directories and links by trying the change first and examining errno afterwards, with 0
 * for success.
 */
#include "platform/host/directory_making.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace platform {

int MakeDirectoryIfMissing(const std::string& path, unsigned mode) {
  if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0) return 0;
  const int error = errno;
  // Only EEXIST leads to a look at the path, so a directory another process made a moment earlier
  // counts as success.
  if (error != EEXIST) return error;
  struct stat facts {};
  if (::stat(path.c_str(), &facts) != 0) return errno;
  return S_ISDIR(facts.st_mode) ? 0 : ENOTDIR;
}

int PlaceSymbolicLink(const std::string& target, const std::string& link) {
  char old[4096];
  const ssize_t size = ::readlink(link.c_str(), old, sizeof old);
  if (size >= 0 && std::string_view(old, static_cast<std::size_t>(size)) == target) return 0;
  // A leftover of this name would make symlink fail with EEXIST, so it is removed first.
  const std::string fresh = link + ".new";
  ::unlink(fresh.c_str());
  if (::symlink(target.c_str(), fresh.c_str()) != 0) return errno;
  if (::rename(fresh.c_str(), link.c_str()) != 0) {
    // Saved because the unlink may overwrite errno.
    const int error = errno;
    ::unlink(fresh.c_str());
    return error;
  }
  return 0;
}

}  // namespace platform
