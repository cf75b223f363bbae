#pragma once
// The usage that `hgears --help` prints.

#include <string>

namespace hgears {

// The usage, every door type of the door-type table and the environment.
std::string CommandLineHelp();

}  // namespace hgears
