#pragma once
// Finding the line ends of a stretch of the door log, 64 bytes at a time:
// on a large log this is most of the reporter's work.

#include <cstddef>
#include <cstdint>

namespace hgearlog {

// Ctrl-Z, which ends a text file.
inline constexpr char kLogEnd = 0x1A;

// Every line end in [window, windowEnd) as an offset into the window, in
// order: each CR, each Ctrl-Z and each LF that does not follow one of them
// (what follows a Ctrl-Z does not matter: the log ends there). `crBefore`
// says whether the byte before the window is a CR or Ctrl-Z, and is left
// saying it of the window's last byte. The window holds at most 65536 bytes; `out` has room
// for 64 offsets more than it has bytes. Returns the number of line ends.
std::size_t FindLineBreaks(const char* window, const char* windowEnd, bool& crBefore, std::uint16_t* out);

// The same without the AVX2 instructions that FindLineBreaks uses where the
// processor has them.
std::size_t FindLineBreaksPortable(const char* window, const char* windowEnd, bool& crBefore,
                                   std::uint16_t* out);

}  // namespace hgearlog
