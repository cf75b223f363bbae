#pragma once
// The ANSI escape sequence of each PC text colour 1 to 15 (7 is the plain
// reset). Colour 0 and numbers outside 1 to 15 have no sequence.

#include <string_view>

namespace common {

// The sequence of colour `colour`, empty outside 1 to 15.
std::string_view AnsiColour(int colour);

}  // namespace common
