#pragma once
// Small rules about names on the host's file system that the path resolution
// and the file writers share.

#include <string>
#include <string_view>

namespace platform::host {

// `directory` + "/" + `name`, without doubling a "/" at the end of `directory`.
std::string Join(const std::string& directory, const std::string& name);

// The same name as DOS compares names: the letters a to z equal A to Z.
bool SameIgnoringCase(std::string_view a, std::string_view b);

// A regular file without any write permission: DOS's read-only file, which
// nothing writes over, whoever runs the program (root would otherwise).
bool IsReadOnlyFile(const std::string& hostPath);

}  // namespace platform::host
