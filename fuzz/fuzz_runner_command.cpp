// Any bytes as a door run's command line (split at NUL bytes into
// parameters) and as the report a child run gives the runner: never a
// crash or a hang; a command that is accepted has every placeholder
// replaced by a whole value, or says which has none, and a value never
// changes how many arguments there are.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "doorif/runner/runner_options.h"
#include "doorif/runner/runner_report.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)hgears::ParseRunnerReport(bytes);

  std::vector<std::string> parameters;
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\0'), rest.size());
    parameters.emplace_back(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  (void)hgears::AsksForRunner(parameters);
  std::string error;
  const auto options = hgears::ParseRunnerOptions(parameters, error);
  if (!options) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (options->command.empty() || options->startParameters.empty()) std::abort();
  // Values that look like placeholders and braces are taken as they are.
  const hgears::PlaceholderValues values{"{dir}", "{{", "}", 7};
  const auto command = hgears::SubstitutePlaceholders(options->command, values, error);
  if (!command || command->size() != options->command.size()) std::abort();
  return 0;
}
