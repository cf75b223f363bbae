#pragma once
// hgears --show [--json] PATH...: what a door will read. Each PATH is a drop
// file, a bulletin, a host file or a directory (every one of those in it,
// and for a host directory the caller lookup a door start would make); no
// PATH is the GTPATH directory. It needs no host directory and writes no file.
//
// Exit code: 0 when every file was read and no fault was found (notes leave
// it 0), 1 when a fault was found, 2 when a file could not be read or its
// format was not recognised (or the command line is wrong).

#include <string>
#include <vector>

#include "platform/host/console.h"
#include "platform/host/environment.h"

namespace hgears {

// `arguments` are those after --show.
int ShowFiles(const std::vector<std::string>& arguments, const platform::Environment& environment,
              platform::OutputStream& out, platform::OutputStream& errors);

}  // namespace hgears
