/*
 * Maps a PC colour number to its escape sequence through a fixed table of literals, so the
 * returned view stays valid for the whole run.
 */
#include "common/ansi_colours.h"

#include <array>

namespace common {

std::string_view AnsiColour(int colour) {
  // PC order differs from ANSI order: colour 1 is blue (34), colour 4 red (31).
  static constexpr std::array<std::string_view, 16> kSequences = {
      "",          "\x1b[0;34m", "\x1b[0;32m", "\x1b[0;36m", "\x1b[0;31m", "\x1b[0;35m",
      "\x1b[0;33m", "\x1b[0m",    "\x1b[1;30m", "\x1b[1;34m", "\x1b[1;32m", "\x1b[1;36m",
      "\x1b[1;31m", "\x1b[1;35m", "\x1b[1;33m", "\x1b[1;37m"};
  if (colour < 1 || colour > 15) return {};
  return kSequences[static_cast<std::size_t>(colour)];
}

}  // namespace common
