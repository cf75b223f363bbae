#pragma once
// The host's configuration: where the host lives (GTPATH) and what its GT.CNF
// says. Filled once by LoadHostConfig, read-only afterwards.

#include <cstdint>
#include <string>

namespace hgears {

struct HostConfig {
  std::string hostDirectory;      // GTPATH with its separator
  std::string currentDirectory;   // current directory at start, with its separator
  std::string userBaseDirectory;  // LR, separator appended when not empty
  std::string hostLogDirectory;   // LO, separator appended when not empty
  std::string portText;           // CM as written
  std::int16_t portNumber = 0;    // integer of portText
  std::string nodeText = "1";     // LN + 1 in decimal
  std::int16_t colourHF = 0;
  std::int16_t colourOF = 0;
  std::int16_t colourWR = 0;
  std::int16_t colourWF = 0;
  std::int16_t colourCF = 0;
  std::int16_t colourWU = 0;
};

}  // namespace hgears
