#pragma once
// Which USER.CTL the board's nodes look callers up in: the one a door start
// on this board reads (GT.CNF's LR directory in network mode, else the
// board's own), so that a caller who logs in is the caller the door finds.

#include <string>

#include "platform/host/file_system.h"

namespace hgnode {

// `board` is the board's host directory with "/".
std::string UserBaseOf(const platform::FileSystem& files, const std::string& board);

}  // namespace hgnode
