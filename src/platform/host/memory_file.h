#pragma once
// Bytes held in memory as an open file, so that a reader written for the
// host's files can be given bytes that came from somewhere else (the
// inspector hands the programs' own readers the file it is showing).

#include <optional>
#include <string_view>

#include "platform/host/file_system.h"

namespace platform {

// A file holding the bytes, positioned at its start; nullopt when the system
// gives no memory file or it cannot take the bytes. `name` is the file's
// path text in messages.
std::optional<File> MemoryFile(std::string_view bytes, const char* name);

}  // namespace platform
