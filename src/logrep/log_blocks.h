#pragma once
// Reading the door log file into a compiler block by block. A large log is
// read by several threads at once: each reads the next block and finds its
// lines after the block's first line feed, and the blocks are then joined in
// their order, with the bytes up to each first line feed fed in between. The
// outcome is what reading the log front to back gives; only the time differs.

#include "logrep/door_log.h"
#include "platform/file_system.h"

namespace hgearlog {

// Feeds the file from where it stands to its end, or to a Ctrl-Z, into
// `compiler`. A read that fails throws after the blocks before it are fed.
void ReadLogBlocks(platform::File& log, const LogReading& reading, DoorLogCompiler& compiler);

}  // namespace hgearlog
