#pragma once
// The line that heads a run's transcript off a terminal, so that the runs in a
// sysop's log can be told apart: when, on which node (the host directory, as
// GTPATH gives it) and with which command line.
//
//   1991-12-21 14:05:09 node /srv/bbs/GT: hgears GAP C:\DOORS\GAME

#include <string>
#include <vector>

#include "platform/host/clock.h"
#include "platform/host/environment.h"

namespace hgears {

// The parameters' control bytes are blanks, so that no parameter can add a
// line to the log or act on the screen that shows it; a parameter that is
// empty or holds a blank stands in double quotes.
std::string RunLine(const platform::DateTime& now, const platform::Environment& environment,
                    const std::vector<std::string>& parameters);

}  // namespace hgears
