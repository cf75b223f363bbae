#pragma once
// What the command line of a run asks for.

#include <cstdint>
#include <string>

namespace hgears {

struct Invocation {
  std::string doorType;       // first parameter, upper case (a to z only)
  std::string doorDirectory;  // second parameter (DOS-form upper-cased), with its separator
  std::string doorTitle;      // long name of the door type
  std::int16_t doorNumber = 0;  // logout only: integer after "/OUT:"
};

}  // namespace hgears
