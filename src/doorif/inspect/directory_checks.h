#pragma once
// What a file's directory says about it: another file of the same name in
// another letter case, and a drop file left behind by an earlier door start.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "doorif/inspect/finding.h"
#include "platform/host/directory_listing.h"

namespace hgears::inspect {

// A door start writes all its files within a second or two (FAT keeps times
// in steps of two seconds). A drop file older than the newest one beside it
// by more than this was left by an earlier door start.
inline constexpr std::int64_t kOneDoorStartNs = 10'000'000'000;

// One pass over a directory's listing, so that the findings of each of its
// files cost a look-up and not another pass: a directory of many files is
// read in time in proportion to their number.
class DirectoryIndex {
 public:
  // `entries` must outlive the index.
  explicit DirectoryIndex(const std::vector<platform::DirectoryEntry>& entries);

  // The findings for the file `name` among the entries.
  std::vector<Finding> FindingsFor(std::string_view name) const;

 private:
  // The entries by their names in upper case: twins share a key.
  std::unordered_map<std::string, std::vector<const platform::DirectoryEntry*>> byName_;
  const platform::DirectoryEntry* newestDropFile_ = nullptr;
};

// The same for one file, the index made for it alone.
std::vector<Finding> DirectoryFindings(std::string_view name,
                                       const std::vector<platform::DirectoryEntry>& entries);

// "4 seconds", "2 hours", "3 days": a length of time, roughly.
std::string Roughly(std::int64_t nanoseconds);

}  // namespace hgears::inspect
