#pragma once
// The sysop's log, standard error: one line per event of a call, with the
// date, the time, the node and the caller's address, written in one write
// so that lines of the nodes' processes never interleave.

#include <string_view>

namespace hgnode {

// "2027-01-04 06:40:00 node 1 127.0.0.1: log-in JOHN DOE"; node 0 is shown
// as "-" (no node held yet). Control bytes in `text` become blanks.
void LogEvent(int node, std::string_view address, std::string_view text);

}  // namespace hgnode
