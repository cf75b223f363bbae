/*
 * Maps errno values to DOS error numbers, and those numbers to words. The access kind matters in
 * three places: lock conflicts, EIO, and errors the switch does not name.
 */
#include "platform/host/dos_error.h"

#include <cerrno>

namespace platform::dos {

int FromErrno(int error, Access access) {
  // Tested before the switch, where EACCES would give kAccessDenied (5) instead of kLockViolation
  // (33).
  if (access == Access::kLock && (error == EAGAIN || error == EWOULDBLOCK || error == EACCES)) {
    return kLockViolation;
  }
  switch (error) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
      return kAccessDenied;
    case EBADF:
      return kInvalidHandle;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskWriteError;
    case EIO:
      // Only a write gives 101 here; a read, a lock and kOther all give 100.
      return access == Access::kWrite ? kDiskWriteError : kDiskReadError;
    default:
      break;
  }
  // Whatever else a transfer runs into is the disk failing it; anything else
  // is a refusal.
  if (access == Access::kRead) return kDiskReadError;
  // An errno without a case, such as EINVAL, ends as 100 for a read, 101 for a write and 5 for a
  // lock or kOther.
  if (access == Access::kWrite) return kDiskWriteError;
  return kAccessDenied;
}

std::string Meaning(int dosError) {
  switch (dosError) {
    case kFileNotFound:
      return "file not found";
    case kPathNotFound:
      return "path not found";
    case kTooManyOpenFiles:
      return "too many open files";
    case kAccessDenied:
      return "access denied";
    case kInvalidHandle:
      return "invalid handle";
    case kLockViolation:
      return "lock violation";
    case kDiskReadError:
      return "disk read error";
    case kDiskWriteError:
      return "disk write error";
    default:
      // Meaning(7), for example, gives "DOS error 7".
      return "DOS error " + std::to_string(dosError);
  }
}

}  // namespace platform::dos
