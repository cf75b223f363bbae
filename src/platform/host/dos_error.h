#pragma once
// DOS error numbers, the exit codes of the I/O-error stop.

#include <string>

namespace platform::dos {

inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;  // also a read-only file system, a directory where a file is expected
inline constexpr int kInvalidHandle = 6;
inline constexpr int kLockViolation = 33;
inline constexpr int kDiskReadError = 100;
inline constexpr int kDiskWriteError = 101;  // also a full disk

// What the failing host call was doing; the same errno means a different DOS
// error for a read, a write or a region lock (EIO is a disk read error on a
// read and a disk write error on a write; EAGAIN from a lock is a lock
// violation).
enum class Access { kOther, kRead, kWrite, kLock };

// The DOS error number for a host errno value.
int FromErrno(int error, Access access = Access::kOther);

// What a DOS error number means, in the words a sysop reads after the runtime
// error ("path not found", "access denied"); "DOS error N" for a number
// without a name.
std::string Meaning(int dosError);

}  // namespace platform::dos
