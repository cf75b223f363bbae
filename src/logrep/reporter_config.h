#pragma once
// Where the reporter finds the host and how it colours its output: the host
// directory from GTPATH, the bulletin directory, the second place to look for
// GTDDIR.BBS and the colours from GT.CNF, and today's date.

#include <cstdint>
#include <string>

#include "platform/host/console.h"
#include "platform/host/environment.h"
#include "platform/host/file_system.h"

namespace hgearlog {

struct ReporterConfig {
  std::string hostDirectory;      // GTPATH with its separator
  std::string bulletinDirectory;  // GT.CNF DD with its separator
  std::string altDirectory;       // GT.CNF BB exactly as written
  std::int16_t colourHF = 0;
  std::int16_t colourWR = 0;
  std::int16_t colourWF = 0;
  std::int16_t colourCF = 0;
  std::int16_t colourOF = 0;
  std::int16_t colourWU = 0;
  std::int16_t colourTF = 0;  // read like the others, used by nothing
  int todayMonth = 1;
  std::string todayDay;
  std::string todayYear;
};

// Reads GTPATH and GT.CNF into a configuration (the date fields are left to
// the caller). Ends the run with exit code 1, after its console lines, when
// GTPATH is not set, GT.CNF is not in the host directory, or GT.CNF names no
// bulletin directory while the current directory lies on no mapped drive.
ReporterConfig LoadReporterConfig(const platform::Environment& environment,
                                  const platform::FileSystem& files, platform::Console& console);

}  // namespace hgearlog
