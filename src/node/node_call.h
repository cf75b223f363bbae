#pragma once
// One call from its first byte to its end: the protocol's opening, the
// address's refusals, a node, the log-in, the menu (or the door an rlogin
// terminal type names), the log-out.

#include <string>

#include "node/caller_line.h"
#include "node/connection_source.h"
#include "node/node_settings.h"
#include "platform/host/file_system.h"

namespace hgnode {

// The call's exit code: 0 for a call that ran its course, 1 when the board
// itself failed (said in the log).
int RunCall(const platform::FileSystem& files, const NodeSettings& settings, const Connection& connection,
            Protocol protocol);

}  // namespace hgnode
