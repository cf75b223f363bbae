/*
 * Sets a file's mode through its open descriptor, not its path.
 */
#include "platform/host/file_permissions.h"

#include <sys/stat.h>

namespace platform {

void OpenToUserAndGroupOnly(File& file) { ::fchmod(file.Descriptor(), 0660); }

}  // namespace platform
