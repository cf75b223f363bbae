#pragma once
// What a door will read from a file, in a few plain lines ahead of its rows:
// the caller's name, the time left, the node, the line (a COM port and its
// speed, a socket, or a local call), ANSI and the security level, as far as
// the file gives them.

#include <string>
#include <vector>

#include "doorif/inspect/file_report.h"

namespace hgears::inspect {

// The lines, from the report's rows; none for a file that gives none of these.
std::vector<std::string> DoorSummary(const FileReport& report);

}  // namespace hgears::inspect
