#pragma once
// DOS error numbers, the exit codes of the I/O-error stop.

namespace platform::dos {

inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;  // also a read-only file system, a directory where a file is expected
inline constexpr int kInvalidHandle = 6;
inline constexpr int kLockViolation = 33;
inline constexpr int kDiskReadError = 100;
inline constexpr int kDiskWriteError = 101;  // also a full disk

// The DOS error number for a host errno value.
int FromErrno(int error);

}  // namespace platform::dos
