#pragma once
// Who may read and write a file the programs made.

#include "platform/host/file_system.h"

namespace platform {

// Read and write for the file's user and group, nothing for others (0660),
// whatever the umask made of it; a host that refuses leaves it as it is.
void OpenToUserAndGroupOnly(File& file);

}  // namespace platform
