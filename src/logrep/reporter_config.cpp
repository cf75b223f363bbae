/*
 * Builds the reporter's configuration from the environment and GT.CNF. GTPATH comes first because
 * it locates GT.CNF, whose lines then reach a callback that sorts them into fields by key. The
 * bulletin directory is settled only after the whole file is read, since its fallback depends on
 * no DD value having turned up.
 */
#include "logrep/reporter_config.h"

#include <optional>
#include <string_view>

#include "common/gt_cnf_reader.h"
#include "common/integer_rule.h"
#include "common/product.h"
#include "platform/dos_path.h"
#include "platform/no_file_reason.h"
#include "platform/run_ended.h"

namespace hgearlog {

ReporterConfig LoadReporterConfig(const platform::Environment& environment,
                                  const platform::FileSystem& files, platform::Console& console) {
  ReporterConfig config;
  // An unset GTPATH and an empty one become the same empty string, and both end the run below.
  std::string gtPath = environment.Get("GTPATH").value_or("");
  if (gtPath.empty()) {
    console.MarkFatalMessage();
    console.WriteLine();
    console.WriteLine("GTPATH is not SET.  SET GTPATH=<gt directory> before continuing.");
    throw platform::RunEnded{1};
  }
  config.hostDirectory = platform::WithSeparator(std::move(gtPath));

  const std::string cnfPath = config.hostDirectory + "gt.cnf";
  std::optional<platform::File> cnf = files.OpenIfExists(cnfPath);
  if (!cnf) {
    console.MarkFatalMessage();
    console.WriteLine(std::string(common::kReporterName) + " ERROR: Cannot access " + cnfPath);
    if (auto reason = platform::NoFileReason(files, cnfPath)) console.WriteLine(*reason);
    throw platform::RunEnded{1};
  }

  // Each value is assigned over the one before, so if a key is reported twice the later value
  // stands.
  common::ReadGtCnf(*cnf, [&config](std::string_view key, std::string_view value) {
    if (key == "DD") {
      config.bulletinDirectory = std::string(value);
    } else if (key == "BB") {
      config.altDirectory = std::string(value);
    } else {
      // Stays null for a key that matches no colour, and such a line is ignored. A colour whose
      // key never appears keeps its initial 0.
      std::int16_t* colour = nullptr;
      if (key == "WF") colour = &config.colourWF;
      if (key == "WR") colour = &config.colourWR;
      if (key == "HF") colour = &config.colourHF;
      if (key == "TF") colour = &config.colourTF;
      if (key == "OF") colour = &config.colourOF;
      if (key == "CF") colour = &config.colourCF;
      if (key == "WU") colour = &config.colourWU;
      if (colour != nullptr) *colour = common::Integer16Of(value);
    }
  });
  cnf->Close();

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
  // The value is moved from only in the branch where it is not empty, and the result is then
  // assigned back to the same field. An empty value becomes the lone backslash.
  config.bulletinDirectory = config.bulletinDirectory.empty()
                                 ? std::string("\\")
                                 : platform::WithSeparator(std::move(config.bulletinDirectory));
  return config;
}

}  // namespace hgearlog
