#pragma once
// What every drop-file writer shares: writing a file anew in the door
// directory under the name the board's doors look for.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/file_system.h"

namespace hgears {

struct Run;

// How drop files are named, from HGEARS_NAMES: DOS's names (unset, empty or
// "dos"), or all lower case ("lower"), as doors built for Linux look for them.
// Any other value is kUnknown, and the DOS names hold.
enum class DropFileNames { kDos, kLower, kUnknown };
DropFileNames DropFileNamesOf(const platform::Environment& environment);

// The descriptor of the socket behind the caller's COM port, when the
// port's line is one (HGEARS_COMn=fd:N): the door inherits the same
// descriptor from the front end that started both, so that number is its
// handle. nullopt for a device, a descriptor that is no socket, or a port
// the serial driver does not know.
std::optional<int> CallerSocket(Run& run);

// Replaces doorDirectory + fileName whole with the bytes; a failure is the
// I/O-error stop. With lower-case names the file takes the lower-case form of
// `fileName` and a twin of it in another letter case is replaced, so one file
// remains. `access` kOwnerOnly: the file ends with mode 0600.
void WriteDropFile(Run& run, std::string_view fileName, std::string_view bytes,
                   platform::FileSystem::Access access = platform::FileSystem::Access::kAsReplaced);

}  // namespace hgears
