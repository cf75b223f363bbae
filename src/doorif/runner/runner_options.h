#pragma once
// The door runner's command line: a door start's parameters as they are
// today, the door's number for the logout (--door N) and the door's
// command, an argument vector after "--", never a shell:
//   hgears GAP /srv/bbs/c/DOORS/GAME --door 3 -- ./game -n {node}
// The command's arguments may name {dropfile}, {node}, {dir} and {fd};
// "{{" and "}}" are braces.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hgears {

struct RunnerOptions {
  std::vector<std::string> startParameters;  // the door type and the door directory
  std::int16_t doorNumber = 0;
  std::vector<std::string> command;
};

// Whether the parameters ask for the runner at all: --door or "--" among them.
bool AsksForRunner(const std::vector<std::string>& parameters);
// The options, or nullopt with a message in `error` (a missing or bad door
// number, no command, an unknown or unclosed placeholder): checked before
// anything is written.
std::optional<RunnerOptions> ParseRunnerOptions(const std::vector<std::string>& parameters, std::string& error);

struct PlaceholderValues {
  std::string dropfile;       // absolute host path of the first drop file written
  std::string node;
  std::string dir;            // absolute host path of the door directory
  std::optional<int> fd;      // the caller's socket, when the line is one
};
// The command with every placeholder replaced by its whole value; nullopt
// with a message when one has no value for this call ({fd} without a
// socket, {dropfile} for a door type that writes none).
std::optional<std::vector<std::string>> SubstitutePlaceholders(const std::vector<std::string>& command,
                                                               const PlaceholderValues& values,
                                                               std::string& error);

}  // namespace hgears
