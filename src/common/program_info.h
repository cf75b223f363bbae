#pragma once
// --help, -h and --version: what a sysop or a packager asks of either program
// before it has a host directory, so they are answered before anything is read.

#include <optional>
#include <string>
#include <string_view>

namespace common {

enum class InfoRequest { kNone, kHelp, kVersion };

// What the first parameter asks for. Only these exact spellings count: every
// other parameter, the "/?" of DOS habit included, keeps its old meaning.
InfoRequest InfoRequestOf(int argc, const char* const* argv);

// "hgears (Hatchgear) v2.10", a line.
std::string VersionText(std::string_view program);

// The help lines for the environment variables both programs read, with the
// program's own lines after the paths.
std::string EnvironmentHelp(std::string_view programLines = {});

// Writes the text to standard output and gives the exit code: 0, or the DOS
// error number of a failed write (after the runtime-error line on standard
// error), so a full disk under a redirection is never reported as success.
int PrintProgramInfo(std::string_view text);

// Answers --help (with the text `help` gives) or --version of `program` when
// the first parameter asks for one, with the exit code to end with; nullopt
// when it asks for neither.
std::optional<int> AnswerInfoRequest(int argc, const char* const* argv, std::string_view program,
                                     std::string (*help)());

}  // namespace common
