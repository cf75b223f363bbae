#pragma once
// The command line of hgearlog: the bulletin number (the first parameter
// that is no option, as ever) and the options that name the door logs to
// read and the web page and JSON figures to write.

#include <optional>
#include <string>
#include <vector>

namespace hgearlog {

struct ReportOptions {
  std::optional<std::string> bulletinNumber;
  std::vector<std::string> logs;  // --log FILE, in the order given; empty: the host's door log
  std::string htmlPath;           // --html FILE
  std::string jsonPath;           // --json FILE
  std::string problem;            // why the command line cannot be used, else empty
};

// "--log FILE" and "--log=FILE" alike; an option without its file is a
// problem. Parameters after the bulletin number that are no option are
// ignored, as they always were.
ReportOptions ParseReportOptions(const std::vector<std::string>& arguments);

}  // namespace hgearlog
