#pragma once
// Reading the door log file into a compiler, one block after another into a
// single page-aligned buffer. The file is read, not mapped: a log cut short
// while it is read gives a short read, never a fault.

#include "logrep/door_log.h"
#include "platform/file_system.h"

namespace hgearlog {

// Feeds the file from where it stands to its end, or to a Ctrl-Z, into
// `compiler`. A read that fails throws after the blocks before it are fed.
void ReadLogBlocks(platform::File& log, const LogReading& reading, DoorLogCompiler& compiler);

}  // namespace hgearlog
