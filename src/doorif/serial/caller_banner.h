#pragma once
// The banner a remote caller gets when a door starts: the caller's COM port is
// opened at the caller's speed, the port and speed are shown on the local
// console, two empty lines and the banner are sent (in ANSI colour for an ANSI
// caller), and the port is closed again with DTR left up so the caller stays
// connected for the door. A local caller (callerBaud 0) gets nothing.

#include <cstddef>
#include <string_view>

namespace hgears {

struct Run;

// oneLine: the short form (product line only); otherwise the three-line form
// with the board name and the caller's minutes. Prints its own failure line.
void ShowCallerBanner(Run& run, bool oneLine);

// Echoes `text` locally through standard output (at column 4 of the cursor's
// row) and sends it to the caller followed by CR LF. False when the port
// refused a character too often and the rest was abandoned; `unsent` then
// tells how many characters of the line (its CR LF included) were not sent.
bool SendLine(Run& run, std::string_view text, std::size_t* unsent = nullptr);

}  // namespace hgears
