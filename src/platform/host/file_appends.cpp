// Appending records to the host's logs so that nothing is counted twice:
// an append is one write under the log's own lock, and a write that fails
// part way is cut back, so no torn record is ever left for a reader to
// count or for a later record to run on from.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <string>

#include "platform/host/dos_error.h"
#include "platform/host/file_system.h"
#include "platform/host/run_ended.h"

namespace platform {

namespace {

// The byte whose lock stands for the right to append to a log: far past any
// record a log holds, so that it never meets a region lock another program
// takes on the log's records, and only our own appends wait for each other.
constexpr off_t kAppendLockByte = off_t{1} << 62;

// How long a held lock is left before it is tried again.
constexpr long kLockRetryNanoseconds = 5'000'000;

enum class LockState { kLocked, kUnsupported, kTimedOut };

// Waits for the append lock, at most kAppendLockSeconds. A host that has no
// such locks for the file (a network file system without them) appends
// unlocked, as every append did before.
LockState LockForAppend(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kAppendLockByte;
  lock.l_len = 1;
  lock.l_pid = 0;  // required for open-file-description locks
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kAppendLockSeconds);
  for (;;) {
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return LockState::kLocked;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EACCES) return LockState::kUnsupported;
    if (std::chrono::steady_clock::now() >= deadline) return LockState::kTimedOut;
    const timespec pause{0, kLockRetryNanoseconds};
    ::nanosleep(&pause, nullptr);
  }
}

// Whether `more` bytes after `size` pass the process's file-size limit: the
// write would stop at the limit and the next one end the run (SIGXFSZ)
// before anything could be cut back.
bool PassesSizeLimit(std::uint64_t size, std::size_t more) {
  struct rlimit limit {};
  return ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
         size + more > static_cast<std::uint64_t>(limit.rlim_cur);
}

}  // namespace

std::string AfterLastLine(File* log, std::uint64_t size, std::string_view record) {
  char last = '\n';
  if (log != nullptr && size > 0 &&
      ::pread(log->Descriptor(), &last, 1, static_cast<off_t>(size - 1)) != 1) {
    last = '\n';
  }
  std::string bytes = last != '\n' && last != '\r' ? "\r\n" : "";
  bytes += record;
  return bytes;
}

void FileSystem::AppendUnderLock(std::string_view pathText, OpenMode mode,
                                 const std::function<std::string(File* log, std::uint64_t size)>& compose) const {
  const std::string text(pathText);
  const Resolution resolution = Resolve(pathText);
  // Opened for reading too, so that the look at the log's end is made on the
  // file appended to; a log we may only write is appended to unseen.
  Opened opened = OpenResolved(pathText, resolution, mode, true);
  bool readable = true;
  if (!opened.file && !opened.refused && opened.hostError == EACCES) {
    opened = OpenResolved(pathText, resolution, mode, false);
    readable = false;
  }
  if (!opened.file) throw IoFailure(opened.dosError, OperationOf(mode), text, opened.tried, opened.hostError);
  File& log = *opened.file;
  const LockState lock = LockForAppend(log.Descriptor());
  if (lock == LockState::kTimedOut) {
    throw IoFailure(dos::kLockViolation, OperationOf(mode), text,
                    resolution.hostPath + " (another run held its lock for " + std::to_string(kAppendLockSeconds) +
                        " seconds)");
  }
  const std::uint64_t size = log.Size();
  const std::string bytes = compose(readable ? &log : nullptr, size);
  if (bytes.empty()) {
    log.Close();
    return;
  }
  if (PassesSizeLimit(size, bytes.size())) {
    throw IoFailure(dos::FromErrno(EFBIG, dos::Access::kWrite), "write", text, resolution.hostPath, EFBIG);
  }
  try {
    log.Write(bytes);
  } catch (const IoFailure&) {
    // Under the lock nothing of ours follows the piece written; a program
    // that appends without it could not have appended to a disk too full
    // for ours. Unlocked, the piece is left, as it always was.
    if (lock == LockState::kLocked && ::ftruncate(log.Descriptor(), static_cast<off_t>(size)) != 0) {
      // The piece stays; the next record starts on a line of its own.
    }
    throw;
  }
  log.Close();  // the lock goes with the open file
}

void FileSystem::AppendToFile(std::string_view pathText, std::string_view bytes, OpenMode mode) const {
  AppendUnderLock(pathText, mode, [bytes](File* log, std::uint64_t size) { return AfterLastLine(log, size, bytes); });
}

}  // namespace platform
