#pragma once
// The caller's line for the door, from the HGEARS_COMn setting that the
// door start used: an inherited descriptor (fd:N, kept at N), a device or
// pty the runner opens, or none for a local call.

#include <optional>
#include <string>

#include "doorif/runner/line_check.h"

namespace hgears {

// The line, or nullopt with why it cannot be had (a descriptor that is not
// open, a device that does not open). `setting` is empty for a local call.
std::optional<DoorLine> OpenDoorLine(const std::string& setting, std::string& error);

// Sends the text to the caller without waiting on a caller who does not
// read (local call: the terminal).
void TellCaller(const DoorLine& line, std::string_view text);

}  // namespace hgears
