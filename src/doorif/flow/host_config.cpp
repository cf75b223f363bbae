/*
 * Finds the host's directory through GTPATH, reads gt.cnf there and fills run.host from its key
 * and value pairs. Main calls it before the settings, the header screen and the command line, so a
 * missing GTPATH or gt.cnf ends the run whatever parameters were given.
 */
#include "doorif/flow/host_config.h"

#include "common/gt_cnf_reader.h"
#include "common/integer_rule.h"
#include "common/product.h"
#include "doorif/run.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "platform/no_file_reason.h"
#include "platform/run_ended.h"

namespace hgears {

void LoadHostConfig(Run& run) {
  auto& host = run.host;
  auto& console = run.Console();
  host.currentDirectory = platform::WithSeparator(run.Files().CurrentDirectory());

  auto gtPath = run.services.environment.Get("GTPATH");
  // A variable that is set but empty counts as not set.
  if (!gtPath || gtPath->empty()) {
    console.MarkFatalMessage();
    console.WriteLine();
    console.WriteLine("GTPATH is not SET.  SET GTPATH=<gt directory> before continuing.");
    throw platform::RunEnded{1};
  }
  host.hostDirectory = platform::WithSeparator(*gtPath);

  const std::string cnfPath = host.hostDirectory + "gt.cnf";
  std::optional<platform::File> file = run.Files().OpenIfExists(cnfPath);
  if (!file) {
    console.MarkFatalMessage();
    console.WriteLine(std::string(common::kProductName) + " ERROR:  Cannot access " + cnfPath);
    if (auto reason = platform::NoFileReason(run.Files(), cnfPath)) console.WriteLine(*reason);
    throw platform::RunEnded{1};
  }

  std::string nodeValue;
  // Keys must match exactly, and others are passed over. A key handed over twice keeps its later
  // value, and one that never comes leaves its field as it was.
  common::ReadGtCnf(*file, [&](std::string_view key, std::string_view value) {
    if (key == "CM") host.portText = value;
    else if (key == "LO") host.hostLogDirectory = value;
    else if (key == "LR") host.userBaseDirectory = value;
    else if (key == "LN") nodeValue = value;
    else if (key == "WF") host.colourWF = common::Integer16Of(value);
    else if (key == "WR") host.colourWR = common::Integer16Of(value);
    else if (key == "HF") host.colourHF = common::Integer16Of(value);
    else if (key == "OF") host.colourOF = common::Integer16Of(value);
    else if (key == "CF") host.colourCF = common::Integer16Of(value);
    else if (key == "WU") host.colourWU = common::Integer16Of(value);
  });
  file->Close();

  // Node numbers are one higher than the LN value: LN 0 gives "1". The cast to long long keeps the
  // text to whole digits.
  host.nodeText = std::to_string(static_cast<long long>(common::IntegerOf(nodeValue)) + 1);
  // Done after the read, when LR and LO have their final values.
  host.userBaseDirectory = platform::WithSeparator(host.userBaseDirectory);
  host.hostLogDirectory = platform::WithSeparator(host.hostLogDirectory);
  host.portNumber = common::Integer16Of(host.portText);
}

}  // namespace hgears
