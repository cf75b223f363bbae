#pragma once
// hgears --show [--json] PATH...: what a door will read. Each PATH is a drop
// file, a bulletin or a directory (every drop file and bulletin in it). It
// needs no host directory and writes no file.
//
// Exit code: 0 when every file was read and nothing was flagged, 1 when
// something was flagged, 2 when a file could not be read or its format was
// not recognised (or the command line is wrong).

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/environment.h"

namespace hgears {

// `arguments` are those after --show.
int ShowFiles(const std::vector<std::string>& arguments, const platform::Environment& environment,
              platform::OutputStream& out, platform::OutputStream& errors);

}  // namespace hgears
