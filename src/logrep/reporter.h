#pragma once
// HGEARLOG from start to exit: reads the host's configuration, its door list
// and the door log, ranks the doors and writes the plain and ANSI bulletins.

#include <string>
#include <vector>

#include "platform/host/clock.h"
#include "platform/host/console.h"
#include "platform/host/environment.h"
#include "platform/host/file_system.h"

namespace hgearlog {

// What a run of the reporter works with.
struct ReporterServices {
  platform::Console& console;
  const platform::Environment& environment;
  const platform::FileSystem& files;
  platform::Clock& clock;
};

// The whole run; `arguments` are the command-line parameters without the
// program name. Returns after both bulletins are written (exit code 0); every
// failure ends the run with RunEnded (exit code 1) or the I/O-error stop.
void RunReporter(const ReporterServices& services, const std::vector<std::string>& arguments);

}  // namespace hgearlog
