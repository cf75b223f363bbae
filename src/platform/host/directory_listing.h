#pragma once
// What a directory holds and what a path is, for a reader that looks before
// it opens: names, kinds, sizes and modification times, the links followed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct PathInfo {
  enum class Kind { kRegular, kDirectory, kOther };
  Kind kind = Kind::kOther;
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;  // nanoseconds since the epoch
};

struct DirectoryEntry {
  std::string name;
  PathInfo info;
};

// What the host path names, or nullopt with errno's value in `error`.
std::optional<PathInfo> InfoOf(const std::string& hostPath, int* error = nullptr);

// The entries of a directory other than "." and "..", sorted by name; an
// entry that vanishes while it is looked at is left out. nullopt, with
// errno's value in `error`, when the directory cannot be read.
std::optional<std::vector<DirectoryEntry>> ListDirectory(const std::string& hostPath,
                                                         int* error = nullptr);

}  // namespace platform
