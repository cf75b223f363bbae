#pragma once
// Each node's own host directory, made from the board's for every call: a
// GT.CNF with the node's LN line (and GT.LOG's directory, the board's when
// it names none), the node's GTUSER.BBS and door timer, and links to what
// the nodes share: the user base, hatchgear's settings, the door list, the
// door log and the session log.

#include <string>

#include "platform/host/file_system.h"

namespace hgnode {

struct NodeHost {
  std::string directory;  // host path with "/"
  int comPort = 1;        // GT.CNF's CM, the port a door start writes for
};

// Makes (or refreshes) node N's directory under `nodeDirectory` from the
// board at `board` (both host paths with "/"). Throws platform::IoFailure
// or std::runtime_error with the reason.
NodeHost PrepareNodeHost(const platform::FileSystem& files, const std::string& board, const std::string& nodeDirectory,
                         int node);

}  // namespace hgnode
