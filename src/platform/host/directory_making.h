#pragma once
// Directories and symbolic links the programs make on the host: a directory
// made when missing, a link placed at a name in one step.

#include <string>

namespace platform {

// Makes the directory at `path` with `mode` (less the umask) unless a
// directory is already there. 0 when the directory is there afterwards;
// else the errno of the failure (ENOTDIR when something other than a
// directory has the name).
int MakeDirectoryIfMissing(const std::string& path, unsigned mode);

// Places a symbolic link to `target` at `link`, replacing whatever link or
// file has that name in one step: the link is made under a fresh name
// beside it and renamed over, so a reader of `link` meets the old link or
// the new one, never none. Nothing is done when `link` already points to
// `target`. 0 on success, else the errno of the failure (and `link` is as
// it was).
int PlaceSymbolicLink(const std::string& target, const std::string& link);

}  // namespace platform
