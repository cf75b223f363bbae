#pragma once
// Small rules about names on the host's file system that the path resolution
// and the file writers share.

#include <sys/types.h>

#include <string>
#include <string_view>

namespace platform::host {

// `directory` + "/" + `name`, without doubling a "/" at the end of `directory`.
std::string Join(const std::string& directory, const std::string& name);

// The same name as DOS compares names: the letters a to z equal A to Z.
bool SameIgnoringCase(std::string_view a, std::string_view b);

// What a name that is no regular file is, for the line that explains a
// refusal: "a FIFO", "a character device", "a directory"...; empty for a
// regular file.
std::string KindOf(mode_t mode);

}  // namespace platform::host
