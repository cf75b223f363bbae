#pragma once
// Loading the host's configuration (the record is in board/records/host_config.h).

#include "board/records/host_config.h"

namespace hgears {

struct Run;

// Fills run.host from GTPATH and GT.CNF; ends the run with exit code 1 when
// GTPATH is not set or GT.CNF is missing.
void LoadHostConfig(Run& run);

}  // namespace hgears
