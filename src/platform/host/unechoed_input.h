#pragma once
// A line typed at the terminal without being shown (a password): standard
// input's echo is off for the line and on again after it, and on again too
// when SIGINT, SIGTERM, SIGHUP or SIGQUIT ends the program meanwhile (Ctrl-Z
// keeps its own way: the shell takes the terminal's modes back for a stop).

#include <istream>
#include <optional>
#include <string>

namespace platform {

// Whether standard input is a terminal whose modes can be read. When it is,
// they are kept for ReadUnechoedLine, and the signals above give the echo
// back from now on.
bool PrepareUnechoedInput();

// A line read from `in`, standard input's stream, with the terminal's echo
// off (after PrepareUnechoedInput); what was typed before and not read is
// dropped as the echo goes off. nullopt at the end of input.
std::optional<std::string> ReadUnechoedLine(std::istream& in);

}  // namespace platform
