#pragma once
// The line rule of the host's GT.CNF, shared by both programs: a used line has
// a two-letter key in columns 1 and 2, one separator character in column 3 (not
// examined) and the value from column 4 to the end of the line, taken as it is.
// Keys are compared exactly; when a key occurs more than once the last wins.

#include <functional>
#include <string_view>

#include "platform/host/file_system.h"

namespace common {

// Calls `onEntry(key, value)` for every line of the file, in order; `key` is the
// first two characters (shorter for a short line) and `value` the characters
// from the fourth on (empty when the line is shorter than four characters).
void ReadGtCnf(platform::File& file,
               const std::function<void(std::string_view key, std::string_view value)>& onEntry);

}  // namespace common
