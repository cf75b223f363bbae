#pragma once
// BBSDEV.DRP's second and third lines read together: a socket's door needs
// the descriptor that the other kinds of line leave out.

#include "doorif/inspect/file_report.h"

namespace hgears::inspect {

// Adds its finding to the parameter's row of a report read as BBSDEV.DRP.
void CheckBbsdevLine(FileReport& report);

}  // namespace hgears::inspect
