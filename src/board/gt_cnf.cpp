#include "board/gt_cnf.h"

#include <optional>

#include "board/board_file_names.h"
#include "common/gt_cnf_reader.h"
#include "common/integer_rule.h"
#include "platform/host/dos_path.h"
#include "platform/host/no_file_reason.h"
#include "platform/host/run_ended.h"

namespace board {

namespace {

std::int16_t* ColourOf(GtCnf& values, std::string_view key) {
  if (key == "HF") return &values.colourHF;
  if (key == "OF") return &values.colourOF;
  if (key == "WR") return &values.colourWR;
  if (key == "WF") return &values.colourWF;
  if (key == "CF") return &values.colourCF;
  if (key == "WU") return &values.colourWU;
  if (key == "TF") return &values.colourTF;
  return nullptr;
}

std::string* TextOf(GtCnf& values, std::string_view key) {
  if (key == gt_cnf_key::kPort) return &values.portText;
  if (key == gt_cnf_key::kHostLogDirectory) return &values.hostLogDirectory;
  if (key == gt_cnf_key::kUserBaseDirectory) return &values.userBaseDirectory;
  if (key == gt_cnf_key::kNode) return &values.nodeValue;
  if (key == gt_cnf_key::kBulletinDirectory) return &values.bulletinDirectory;
  if (key == gt_cnf_key::kAltDirectory) return &values.altDirectory;
  return nullptr;
}

}  // namespace

GtCnf ReadGtCnfValues(platform::File& file) {
  GtCnf values;
  common::ReadGtCnf(file, [&values](std::string_view key, std::string_view value) {
    if (std::string* text = TextOf(values, key)) {
      *text = value;
    } else if (std::int16_t* colour = ColourOf(values, key)) {
      *colour = common::Integer16Of(value);
    }
  });
  return values;
}

HostGtCnf LoadGtCnf(const platform::Environment& environment, const platform::FileSystem& files,
                    platform::Console& console, std::string_view cannotAccess) {
  const std::string gtPath = environment.Get("GTPATH").value_or("");
  if (gtPath.empty()) {
    console.MarkFatalMessage();
    console.WriteLine();
    console.WriteLine("GTPATH is not SET.  SET GTPATH=<gt directory> before continuing.");
    throw platform::RunEnded{1};
  }
  HostGtCnf host;
  host.hostDirectory = platform::WithSeparator(gtPath);

  const std::string cnfPath = host.hostDirectory + std::string(file_name::kGtCnfOpened);
  std::optional<platform::File> file = files.OpenIfExists(cnfPath);
  if (!file) {
    console.MarkFatalMessage();
    console.WriteLine(std::string(cannotAccess) + cnfPath);
    if (auto reason = platform::NoFileReason(files, cnfPath)) console.WriteLine(*reason);
    throw platform::RunEnded{1};
  }
  host.values = ReadGtCnfValues(*file);
  file->Close();
  return host;
}

}  // namespace board
