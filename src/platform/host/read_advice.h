#pragma once
// Telling the host how a file will be read, so that it reads ahead to suit.

#include "platform/host/file_system.h"

namespace platform {

// The file will be read once from its start to its end (as cat reads): the
// kernel may read further ahead while the file is not in the page cache yet.
// Only advice: a host that takes none reads the file all the same.
void AdviseSequentialRead(File& file);

}  // namespace platform
