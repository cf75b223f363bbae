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

// A regular file without any write permission: DOS's read-only file, which
// nothing writes over, whoever runs the program (root would otherwise).
bool IsReadOnlyFile(const std::string& hostPath);

// What a name that is no regular file is, for the line that explains a
// refusal: "a FIFO", "a character device", "a directory"...; empty for a
// regular file.
std::string KindOf(mode_t mode);

// Whether a symbolic link owned by `linkOwner` in `directory` may be followed:
// only when it belongs to the user running the program or to the directory's
// owner, the rule the kernel applies in sticky directories. Anyone else who
// may write into a shared directory could otherwise point a name the program
// writes at any file the program's user may write.
bool MayFollowLink(uid_t linkOwner, const std::string& directory);

}  // namespace platform::host
