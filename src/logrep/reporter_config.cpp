#include "logrep/reporter_config.h"

#include "board/gt_cnf.h"
#include "common/product.h"
#include "platform/host/dos_path.h"
#include "platform/host/run_ended.h"

namespace hgearlog {

ReporterConfig LoadReporterConfig(const platform::Environment& environment,
                                  const platform::FileSystem& files, platform::Console& console) {
  ReporterConfig config;
  board::HostGtCnf found = board::LoadGtCnf(environment, files, console,
                                            std::string(common::kReporterName) + " ERROR: Cannot access ");
  config.hostDirectory = std::move(found.hostDirectory);
  board::GtCnf& cnf = found.values;
  config.bulletinDirectory = std::move(cnf.bulletinDirectory);
  config.altDirectory = std::move(cnf.altDirectory);
  board::TakeColours(cnf, config);

  // Without a DD value the bulletins go to the root of the current drive, as
  // the backslash alone names it. Off every mapped drive there is no such
  // root, and the host's own root directory is no place for bulletins.
  if (config.bulletinDirectory.empty() && files.CurrentDrive() < 0) {
    console.MarkFatalMessage();
    console.WriteLine("HGEARLOG: GT.CNF has no DD line naming the bulletin directory, and the current");
    console.WriteLine("          directory " + files.CurrentDirectory() + " lies on no mapped drive.");
    console.WriteLine("          Add a DD line to GT.CNF, or run HGEARLOG from a mapped drive.");
    throw platform::RunEnded{1};
  }
  config.bulletinDirectory = config.bulletinDirectory.empty()
                                 ? std::string("\\")
                                 : platform::WithSeparator(std::move(config.bulletinDirectory));
  return config;
}

}  // namespace hgearlog
