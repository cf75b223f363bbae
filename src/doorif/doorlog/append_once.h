#pragma once
// Appending a log line that an earlier, stopped run may have written already:
// the log is looked through from where it ended before that run appended,
// and the line goes in only when it is not there yet.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/host/file_system.h"

namespace hgears {

// The size of the file a text names; 0 for one that is missing or cannot be
// looked at (then the whole of it is looked through).
std::uint64_t LogSize(const platform::FileSystem& files, std::string_view pathText);

// Appends `line` and CR LF in one write, creating the log when missing.
// Given `since` (the log's size before a stopped run of the same work
// appended), only when the log does not hold the line from there on as a
// whole line; a piece of it that a failed write left unended at the log's
// end is completed rather than left beside a second copy.
void AppendLineOnce(const platform::FileSystem& files, std::string_view pathText, std::string_view line,
                    std::optional<std::uint64_t> since);

}  // namespace hgears
