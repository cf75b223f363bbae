#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/host/dos_error.h"
#include "platform/host/file_system.h"
#include "platform/host/run_ended.h"

namespace platform {

namespace {

[[noreturn]] void Fail(int error, dos::Access access, const char* operation, const std::string& path,
                       const std::string& hostPath) {
  throw IoFailure(dos::FromErrno(error, access), operation, path, hostPath, error);
}

// A region as the host's lock call takes it; DOS offsets and lengths are
// unsigned, the host's are signed, so a region beyond the host's range is
// refused rather than wrapped into a different one.
bool ToFlock(std::uint64_t offset, std::uint64_t length, short type, struct flock& lock) {
  constexpr std::uint64_t kMax = static_cast<std::uint64_t>(INT64_MAX);
  if (offset > kMax || length > kMax - offset) return false;
  lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  lock.l_len = static_cast<off_t>(length);
  lock.l_pid = 0;  // required for open-file-description locks
  return true;
}

// A FIFO or a device is written without blocking, so that a reader which
// stops reading cannot hold the run for ever: a full one is given this long
// to take more before the write fails.
constexpr int kWritableWaitMilliseconds = 5000;

bool WaitUntilWritable(int fd) {
  pollfd end{fd, POLLOUT, 0};
  for (;;) {
    const int ready = ::poll(&end, 1, kWritableWaitMilliseconds);
    if (ready > 0) return true;  // room, or a reader gone, which the next write reports
    if (ready == 0 || errno != EINTR) {
      errno = EAGAIN;
      return false;
    }
  }
}

}  // namespace

File::File(int fd, std::string pathText, std::string hostPath)
    : fd_(fd), pathText_(std::move(pathText)), hostPath_(std::move(hostPath)) {}

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      pathText_(std::move(other.pathText_)),
      hostPath_(std::move(other.hostPath_)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    pathText_ = std::move(other.pathText_);
    hostPath_ = std::move(other.hostPath_);
  }
  return *this;
}

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t File::Read(void* buffer, std::size_t size) {
  for (;;) {
    ssize_t got = ::read(fd_, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) Fail(errno, dos::Access::kRead, "read", pathText_, hostPath_);
  }
}

std::size_t File::ReadAt(void* buffer, std::size_t size, std::uint64_t offset) {
  if (offset > static_cast<std::uint64_t>(INT64_MAX)) Fail(EINVAL, dos::Access::kRead, "read", pathText_, hostPath_);
  for (;;) {
    ssize_t got = ::pread(fd_, buffer, size, static_cast<off_t>(offset));
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) Fail(errno, dos::Access::kRead, "read", pathText_, hostPath_);
  }
}

std::uint64_t File::Position() {
  const off_t position = ::lseek(fd_, 0, SEEK_CUR);
  if (position < 0) Fail(errno, dos::Access::kOther, "seek", pathText_, hostPath_);
  return static_cast<std::uint64_t>(position);
}

void File::ReadExact(void* buffer, std::size_t size) {
  auto* bytes = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    std::size_t got = Read(bytes + done, size - done);
    if (got == 0) throw IoFailure(dos::kDiskReadError, "read", pathText_, hostPath_);
    done += got;
  }
}

void File::Write(std::string_view bytes) {
  std::size_t done = 0;
  // One call for the whole buffer; the loop only continues a partial write
  // (a pipe or a signal), so an appended line stays one write.
  while (done < bytes.size()) {
    ssize_t put = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitUntilWritable(fd_)) continue;
      Fail(errno, dos::Access::kWrite, "write", pathText_, hostPath_);
    }
    if (put == 0) throw IoFailure(dos::kDiskWriteError, "write", pathText_, hostPath_);
    done += static_cast<std::size_t>(put);
  }
}

void File::Seek(std::uint64_t offset) {
  if (offset > static_cast<std::uint64_t>(INT64_MAX)) Fail(EINVAL, dos::Access::kOther, "seek", pathText_, hostPath_);
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) Fail(errno, dos::Access::kOther, "seek", pathText_, hostPath_);
}

std::uint64_t File::Size() {
  struct stat status {};
  if (::fstat(fd_, &status) != 0) Fail(errno, dos::Access::kOther, "seek", pathText_, hostPath_);
  return static_cast<std::uint64_t>(status.st_size);
}

int File::TryLock(std::uint64_t offset, std::uint64_t length) {
  struct flock lock {};
  if (!ToFlock(offset, length, F_WRLCK, lock)) return dos::kLockViolation;
  if (::fcntl(fd_, F_OFD_SETLK, &lock) == 0) return 0;
  if (errno == EBADF && fd_ >= 0) {
    // A write lock needs a file open for writing; a file open for reading
    // takes a read lock, which still keeps out every writer's lock.
    lock.l_type = F_RDLCK;
    if (::fcntl(fd_, F_OFD_SETLK, &lock) == 0) return 0;
  }
  return dos::FromErrno(errno, dos::Access::kLock);
}

int File::TryUnlock(std::uint64_t offset, std::uint64_t length) {
  struct flock lock {};
  if (!ToFlock(offset, length, F_UNLCK, lock)) return dos::kLockViolation;
  if (::fcntl(fd_, F_OFD_SETLK, &lock) == 0) return 0;
  return dos::FromErrno(errno, dos::Access::kLock);
}

void File::Close() {
  if (fd_ < 0) throw IoFailure(dos::kInvalidHandle, "close", pathText_, hostPath_);
  int fd = std::exchange(fd_, -1);
  // Linux releases the descriptor even when close reports EINTR; retrying
  // could close a descriptor opened meanwhile.
  if (::close(fd) != 0 && errno != EINTR) Fail(errno, dos::Access::kWrite, "close", pathText_, hostPath_);
}

}  // namespace platform
