#pragma once
// What a file's directory says about it: another file of the same name in
// another letter case, and a drop file left behind by an earlier door start.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/directory_listing.h"

namespace hgears::inspect {

// A door start writes all its files within a second or two (FAT keeps times
// in steps of two seconds). A drop file older than the newest one beside it
// by more than this was left by an earlier door start.
inline constexpr std::int64_t kOneDoorStartNs = 10'000'000'000;

// The findings for the file `name` among the entries of its directory.
std::vector<std::string> DirectoryFindings(std::string_view name,
                                           const std::vector<platform::DirectoryEntry>& entries);

// "4 seconds", "2 hours", "3 days": a length of time, roughly.
std::string Roughly(std::int64_t nanoseconds);

}  // namespace hgears::inspect
