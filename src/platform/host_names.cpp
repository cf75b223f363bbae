/*
 * Joins and compares names by plain string work, and asks the host only for the read-only test.
 */
#include "platform/host_names.h"

#include <sys/stat.h>

namespace platform::host {

std::string Join(const std::string& directory, const std::string& name) {
  // An empty directory gives the bare name, so a relative name does not turn into one under the
  // root.
  return directory.empty() || directory.back() == '/' ? directory + name : directory + "/" + name;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

bool IsReadOnlyFile(const std::string& hostPath) {
  struct stat status {};
  // stat follows links, so the target's mode counts; a failed stat gives false.
  return ::stat(hostPath.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace platform::host
