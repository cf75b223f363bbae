#pragma once
// The usage that `hgearlog --help` prints.

#include <string>

namespace hgearlog {

std::string CommandLineHelp();

}  // namespace hgearlog
