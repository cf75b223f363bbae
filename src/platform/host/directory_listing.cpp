/*
 * Reads file facts with stat and builds directory listings from them. ListDirectory reads the
 * names, asks InfoOf about each one and sorts what it gathered.
 */
#include "platform/host/directory_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/host/host_names.h"

namespace platform {

std::optional<PathInfo> InfoOf(const std::string& hostPath, int* error) {
  struct stat status {};
  if (::stat(hostPath.c_str(), &status) != 0) {
    if (error != nullptr) *error = errno;
    return std::nullopt;
  }
  PathInfo info;
  info.kind = S_ISREG(status.st_mode)   ? PathInfo::Kind::kRegular
              : S_ISDIR(status.st_mode) ? PathInfo::Kind::kDirectory
                                        : PathInfo::Kind::kOther;
  info.size = static_cast<std::uint64_t>(status.st_size);
  // The seconds are widened to 64 bits before the multiplication: 2 s and 5 ns give 2'000'000'005.
  info.modifiedNs =
      static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
  return info;
}

std::optional<std::vector<DirectoryEntry>> ListDirectory(const std::string& hostPath, int* error) {
  // The pointer closes the directory on every way out, and does not call closedir when opendir
  // gave null.
  std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(hostPath.c_str()), ::closedir);
  if (!listing) {
    if (error != nullptr) *error = errno;
    return std::nullopt;
  }
  std::vector<DirectoryEntry> entries;
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // No error pointer is passed: an entry stat cannot follow, such as a dangling link, is skipped
    // without failing the list.
    if (auto info = InfoOf(host::Join(hostPath, name))) entries.push_back({name, *info});
  }
  // readdir promises no order. Names compare by byte, so "B" comes before "a".
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return entries;
}

}  // namespace platform
