#pragma once
// Reading a door log into a compiler, one block after another into a
// single page-aligned buffer. The file is read, not mapped: a log cut short
// while it is read gives a short read, never a fault.

#include <cstddef>
#include <functional>
#include <string_view>

#include "logrep/door_log_compiler.h"
#include "platform/host/file_system.h"

namespace hgearlog {

// Hands `feed` what `read` gives, a block at a time, until `read` gives
// nothing or `ended` says the log has ended.
void ReadBlocks(const std::function<std::size_t(char*, std::size_t)>& read, const LogReading& reading,
                const std::function<void(std::string_view)>& feed, const std::function<bool()>& ended);

// Feeds the file from where it stands to its end, or to a Ctrl-Z, into
// `compiler`. A read that fails throws after the blocks before it are fed.
void ReadLogBlocks(platform::File& log, const LogReading& reading, DoorLogCompiler& compiler);

}  // namespace hgearlog
