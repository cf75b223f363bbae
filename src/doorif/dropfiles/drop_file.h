#pragma once
// What every drop-file writer shares: writing a file anew in the door
// directory under the name the board's doors look for.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class Environment;
}

namespace hgears {

struct Run;

// How drop files are named, from HGEARS_NAMES: DOS's names (unset, empty or
// "dos"), or all lower case ("lower"), as doors built for Linux look for them.
// Any other value is kUnknown, and the DOS names hold.
enum class DropFileNames { kDos, kLower, kUnknown };
DropFileNames DropFileNamesOf(const platform::Environment& environment);

// Replaces doorDirectory + fileName whole with the bytes; a failure is the
// I/O-error stop. With lower-case names the file takes the lower-case form of
// `fileName` and a twin of it in another letter case is replaced, so one file
// remains.
void WriteDropFile(Run& run, std::string_view fileName, std::string_view bytes);

}  // namespace hgears
