/*
 * Path, name and file-kind helpers that work on their arguments alone and never look at the file
 * system.
 */
#include "platform/host/host_names.h"

#include <sys/stat.h>

namespace platform::host {

std::string Join(const std::string& directory, const std::string& name) {
  // An empty directory gives the bare name; "/" and "a" give "/a", not "//a".
  return directory.empty() || directory.back() == '/' ? directory + name : directory + "/" + name;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Only ASCII letters fold, whatever the locale; other bytes must match exactly.
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

std::string KindOf(mode_t mode) {
  switch (mode & S_IFMT) {
    case S_IFREG:
      // Empty, so a caller that puts the kind in parentheses rules out regular files first, as
      // WriteThrough does.
      return {};
    case S_IFDIR:
      return "a directory";
    case S_IFIFO:
      return "a FIFO";
    case S_IFCHR:
      return "a character device";
    case S_IFBLK:
      return "a block device";
    case S_IFSOCK:
      return "a socket";
    case S_IFLNK:
      return "a symbolic link";
    default:
      return "not a regular file";
  }
}

}  // namespace platform::host
