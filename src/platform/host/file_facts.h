#pragma once
// What a host path names itself, a symbolic link at the name not followed:
// the kind of file and its size, as the host's lstat reports them; and what
// an open descriptor is.

#include <cstdint>
#include <string>

namespace platform {

enum class FileKind : std::uint8_t {
  kNothing,        // no file of any kind has the name (or a directory on the way is none)
  kRegular,
  kDirectory,
  kSymbolicLink,
  kOther,          // a FIFO, a device, a socket
  kUnknown,        // the name could not be looked at (no permission on the way, a loop)
};

struct FileFacts {
  FileKind kind = FileKind::kUnknown;
  std::uint64_t size = 0;  // in bytes; 0 for kNothing and kUnknown
};

FileFacts FactsOf(const std::string& hostPath);

// Whether descriptor `fd` is open in this process.
bool IsOpenDescriptor(int fd);
// Whether descriptor `fd` is an open pipe (or FIFO).
bool IsPipe(int fd);

}  // namespace platform
