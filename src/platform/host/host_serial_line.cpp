#include "platform/host/host_serial_line.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include "platform/host/com_lines.h"
#include "platform/host/termios2_rate.h"

namespace platform {

namespace {

constexpr int kCloseWaitMs = 1000;  // without progress, before queued output is abandoned

void SleepOneMs() {
  const timespec oneMs{0, 1'000'000};
  nanosleep(&oneMs, nullptr);
}

// The B-constant of a rate, or B0 when it has none.
speed_t StandardSpeed(unsigned rate) {
  switch (rate) {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 200: return B200;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B0;
  }
}

bool HangupError(int error) {
  return error == EIO || error == EPIPE || error == ECONNRESET || error == ENOTCONN ||
         error == EBADF || error == ENXIO;
}

// A write to a pipe whose reader is gone raises SIGPIPE, which would end the
// run; held back here, the write fails with EPIPE like a socket's send.
ssize_t WriteWithoutSigpipe(int fd, const std::uint8_t* data, std::size_t size) {
  sigset_t pipeOnly;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  sigset_t waiting;
  sigpending(&waiting);
  const bool alreadyWaiting = sigismember(&waiting, SIGPIPE) == 1;
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
  const ssize_t written = write(fd, data, size);
  const int error = errno;
  if (written < 0 && error == EPIPE && !alreadyWaiting) {
    const timespec none{0, 0};
    sigtimedwait(&pipeOnly, nullptr, &none);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return written;
}

}  // namespace

HostSerialLine::HostSerialLine(std::string where) : where_(std::move(where)) {
  if (auto inherited = InheritedDescriptor(where_)) {
    struct stat status {};
    if (fstat(*inherited, &status) != 0) {
      inheritedError_ = errno;
    } else {
      inheritedDevice_ = status.st_dev;
      inheritedInode_ = status.st_ino;
    }
  }
}

HostSerialLine::~HostSerialLine() { Close(); }

bool HostSerialLine::Fail(int error) {
  openError_ = error;
  return false;
}

bool HostSerialLine::Open() {
  if (fd_ >= 0) return true;
  struct stat status {};
  if (NamesDescriptor(where_)) {
    const std::optional<int> inherited = InheritedDescriptor(where_);
    if (!inherited) return Fail(EBADF);
    if (inheritedError_ != 0) return Fail(inheritedError_);
    if (fstat(*inherited, &status) != 0) return Fail(errno);
    // Closed and the number taken by something else since the line was made.
    if (status.st_dev != inheritedDevice_ || status.st_ino != inheritedInode_) return Fail(EBADF);
    if (S_ISDIR(status.st_mode)) return Fail(EISDIR);
    fd_ = *inherited;
    ownsFd_ = false;
  } else {
    if (where_.empty()) return Fail(ENOENT);
    const int fd = open(where_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Fail(errno);
    if (fstat(fd, &status) != 0) {
      const int error = errno;
      close(fd);
      return Fail(error);
    }
    fd_ = fd;
    ownsFd_ = true;
  }
  openError_ = 0;
  // The descriptor is shared with whoever passed it; its flags go back at close.
  savedFlags_ = fcntl(fd_, F_GETFL);
  if (savedFlags_ >= 0) fcntl(fd_, F_SETFL, savedFlags_ | O_NONBLOCK);

  isSocket_ = S_ISSOCK(status.st_mode);
  isPipe_ = S_ISFIFO(status.st_mode);
  isTty_ = isatty(fd_) == 1;
  // A device is read from, as a UART takes what arrives on its wire, and so
  // is a file opened by its name here. An inherited socket, pipe or file is
  // a front end's line that the door inherits next: what the caller typed
  // stays there for it, and a file's offset stays where it was; a FIFO is
  // some other program's pipe.
  receives_ = S_ISCHR(status.st_mode) || (ownsFd_ && S_ISREG(status.st_mode));
  if (isTty_ && tcgetattr(fd_, &saved_) == 0) {
    haveSaved_ = true;
    termios live = saved_;
    cfmakeraw(&live);
    live.c_cflag |= CLOCAL | CREAD;
    live.c_cflag &= ~static_cast<tcflag_t>(HUPCL | CRTSCTS);
    live.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // With VMIN 0 a read of an empty queue returns 0 even without blocking;
    // with 1 it fails with EAGAIN, and 0 means the other end is gone.
    live.c_cc[VMIN] = 1;
    live.c_cc[VTIME] = 0;
    if (cfgetospeed(&live) == B0) cfsetspeed(&live, B9600);
    tcsetattr(fd_, TCSANOW, &live);
  }
  int bits = 0;
  modemIoctls_ = isTty_ && ioctl(fd_, TIOCMGET, &bits) == 0;
  ReadModem();
  signalRestore_.emplace(&HostSerialLine::GiveBackOnSignal, nullptr, this, SignalRestore::Scope::kAtEnd);
  return true;
}

void ApplyLineFormat(termios& settings, LineFormat format) {
  settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | HUPCL);
  static constexpr tcflag_t kSizes[4] = {CS5, CS6, CS7, CS8};
  settings.c_cflag |= kSizes[format.lcr & 0x03];
  if (format.lcr & 0x04) settings.c_cflag |= CSTOPB;
  if (format.lcr & 0x08) {
    settings.c_cflag |= PARENB;
    const bool even = format.lcr & 0x10;
    // Stick parity (bit 5) is mark without the even bit and space with it.
    if (format.lcr & 0x20) settings.c_cflag |= CMSPAR;
    if (!even) settings.c_cflag |= PARODD;
  }
  const unsigned rate = format.divisor == 0 ? 0 : 115200u / format.divisor;
  const speed_t standard = StandardSpeed(rate);
  if (standard != B0) cfsetspeed(&settings, standard);
}

void HostSerialLine::ApplyFormat(LineFormat format) {
  termios settings{};
  if (tcgetattr(fd_, &settings) != 0) return;
  ApplyLineFormat(settings, format);
  tcsetattr(fd_, TCSANOW, &settings);
  const unsigned rate = format.divisor == 0 ? 0 : 115200u / format.divisor;
  arbitraryRate_ = 0;
  if (rate != 0 && StandardSpeed(rate) == B0 && SetArbitraryRate(fd_, rate)) arbitraryRate_ = rate;
}

void HostSerialLine::Configure(LineFormat format) {
  pacer_.SetFormat(format, MonotonicNanoseconds());
  if (fd_ < 0 || !isTty_) return;
  ApplyFormat(format);
}

std::uint8_t HostSerialLine::InitialModemControl() {
  int bits = 0;
  if (fd_ < 0 || !modemIoctls_ || ioctl(fd_, TIOCMGET, &bits) != 0) return 0x03;  // up while open
  return static_cast<std::uint8_t>(((bits & TIOCM_DTR) ? 0x01 : 0) | ((bits & TIOCM_RTS) ? 0x02 : 0));
}

void HostSerialLine::SetModemControl(bool dtr, bool rts) {
  if (fd_ < 0 || !modemIoctls_) return;
  int bits = 0;
  if (ioctl(fd_, TIOCMGET, &bits) != 0) return;
  bits = dtr ? bits | TIOCM_DTR : bits & ~TIOCM_DTR;
  bits = rts ? bits | TIOCM_RTS : bits & ~TIOCM_RTS;
  ioctl(fd_, TIOCMSET, &bits);
}

void HostSerialLine::SetBreak(bool on) {
  if (fd_ < 0 || !isTty_) return;
  ioctl(fd_, on ? TIOCSBRK : TIOCCBRK);
}

int HostSerialLine::QueuedOutput() const {
  if (fd_ < 0 || !isTty_) return 0;
  int queued = 0;
  if (ioctl(fd_, TIOCOUTQ, &queued) == 0) return queued;
  return 0;
}

void HostSerialLine::HangUp(int error) {
  hungUp_ = true;
  hangUpError_ = error == EPIPE || error == ECONNRESET || error == ENOTCONN ? 0 : error;
}

std::size_t HostSerialLine::WriteSome(const std::uint8_t* data, std::size_t size) {
  for (;;) {
    const ssize_t written = isSocket_  ? send(fd_, data, size, MSG_NOSIGNAL)
                            : isPipe_ ? WriteWithoutSigpipe(fd_, data, size)
                                      : write(fd_, data, size);
    if (written > 0) return static_cast<std::size_t>(written);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
    // The other end is gone: what is sent from now on is dropped.
    HangUp(written < 0 ? errno : EPIPE);
    return 0;
  }
}

void HostSerialLine::FlushOutput() {
  std::size_t sent = 0;
  while (sent < outCount_ && !hungUp_) {
    const std::size_t taken = WriteSome(out_.data() + sent, outCount_ - sent);
    if (taken == 0) break;
    sent += taken;
  }
  if (hungUp_) {
    dropped_ += outCount_ - sent;
    sent = outCount_;
  }
  std::copy(out_.begin() + static_cast<std::ptrdiff_t>(sent),
            out_.begin() + static_cast<std::ptrdiff_t>(outCount_), out_.begin());
  outCount_ -= sent;
  outSinceNs_ = MonotonicNanoseconds();
}

void HostSerialLine::WatchForHangup() {
  if (isSocket_ || isPipe_) {
    // Whether the other end is gone, without taking a byte of the caller's.
    // Only a connection closed both ways (POLLHUP) or reset (POLLERR) is:
    // a caller that has shut down only its sending side (POLLRDHUP, as
    // `socat -t` and many telnet clients do after their typeahead) still
    // reads what we send.
    pollfd line{fd_, POLLIN, 0};
    if (poll(&line, 1, 0) == 1 && (line.revents & (POLLHUP | POLLERR)) != 0) HangUp(0);
  }
}

void HostSerialLine::ReadInput() {
  while (inputCount_ < input_.size() && !hungUp_ && !inputEnded_) {
    const std::size_t end = (inputStart_ + inputCount_) % input_.size();
    const std::size_t room = std::min(input_.size() - inputCount_, input_.size() - end);
    const ssize_t got = read(fd_, input_.data() + end, room);
    if (got > 0) {
      inputCount_ += static_cast<std::size_t>(got);
      continue;
    }
    if (got == 0) {
      // End of file: on a tty or socket the other end closed; anything else
      // (a file, say) just has no more to give.
      if (isTty_ || isSocket_) HangUp(0);
      else inputEnded_ = true;
    } else if (errno == EINTR) {
      continue;
    } else if (errno == EBADF || errno == EINVAL) {
      inputEnded_ = true;  // open for writing only, like a pipe's writing end
    } else if (HangupError(errno)) {
      HangUp(errno);
    }
    return;
  }
}

void HostSerialLine::ReadModem() {
  if (modemIoctls_) {
    int bits = 0;
    if (ioctl(fd_, TIOCMGET, &bits) == 0) {
      modem_ = {(bits & TIOCM_CTS) != 0, (bits & TIOCM_DSR) != 0, (bits & TIOCM_RI) != 0,
                (bits & TIOCM_CD) != 0};
    }
    return;
  }
  modem_ = {true, true, false, !hungUp_};
}

void HostSerialLine::Poll() {
  if (fd_ < 0) return;
  if (outCount_ > 0 && (isTty_ || outCount_ == out_.size() ||
                        MonotonicNanoseconds() - outSinceNs_ >= kGatherNs)) {
    FlushOutput();
  }
  if (receives_) {
    ReadInput();
  } else if (!hungUp_) {
    WatchForHangup();
  }
  ReadModem();
}

bool HostSerialLine::CanTransmit() {
  if (fd_ < 0 || hungUp_) return true;  // nothing can leave; drop rather than stall
  if (isTty_) return outCount_ == 0 && QueuedOutput() < kRoom;
  return outCount_ + 1 < out_.size();  // one cell kept for the holding register at close
}

void HostSerialLine::Transmit(std::uint8_t byte) {
  if (fd_ < 0) return;
  if (hungUp_) {
    ++dropped_;
    return;
  }
  if (outCount_ == 0) outSinceNs_ = MonotonicNanoseconds();
  // The UART hands on a byte only when the line can take it, and its holding
  // register once more at close, for which a cell is kept: there is room.
  if (outCount_ < out_.size()) out_[outCount_++] = byte;
  if (isTty_) FlushOutput();
}

std::optional<ReceivedByte> HostSerialLine::Receive() {
  if (inputCount_ == 0 || !pacer_.Take(MonotonicNanoseconds())) return std::nullopt;
  const std::uint8_t byte = input_[inputStart_];
  inputStart_ = (inputStart_ + 1) % input_.size();
  --inputCount_;
  return ReceivedByte{byte, 0};
}

void HostSerialLine::RestoreDescriptor() {
  if (haveSaved_) {
    // The host's own settings go back, except what the UART was programmed
    // with: like the chip's divisor, rate and format stay for the door.
    constexpr tcflag_t kFormat = CBAUD | CBAUDEX | CSIZE | CSTOPB | PARENB | PARODD | CMSPAR;
    termios restored = saved_;
    termios live{};
    if (tcgetattr(fd_, &live) == 0) {
      restored.c_cflag = (restored.c_cflag & ~kFormat) | (live.c_cflag & kFormat);
      restored.c_ispeed = live.c_ispeed;
      restored.c_ospeed = live.c_ospeed;
    }
    restored.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
    // A rate of 0 would hang the line up.
    if (cfgetospeed(&restored) != B0) {
      tcsetattr(fd_, TCSANOW, &restored);
      if (arbitraryRate_ != 0) SetArbitraryRate(fd_, arbitraryRate_);
    }
  }
  if (savedFlags_ >= 0) fcntl(fd_, F_SETFL, savedFlags_);
}

void HostSerialLine::GiveBackOnSignal(void* line) {
  auto* self = static_cast<HostSerialLine*>(line);
  if (self->fd_ >= 0) self->RestoreDescriptor();
}

SerialLine::Undelivered HostSerialLine::HandOn() {
  int still = 0;
  while (fd_ >= 0 && outCount_ > 0 && !hungUp_ && still < kCloseWaitMs) {
    const std::size_t before = outCount_;
    FlushOutput();
    if (outCount_ == 0) break;
    still = outCount_ < before ? 0 : still + 1;
    SleepOneMs();
  }
  if (outCount_ > 0 && !hungUp_) {
    dropped_ += outCount_;
    outCount_ = 0;
  }
  Undelivered undelivered;
  undelivered.bytes = dropped_;
  if (dropped_ > 0) {
    undelivered.why = hungUp_ ? (hangUpError_ == 0 ? Undelivered::Why::kClosed : Undelivered::Why::kError)
                              : Undelivered::Why::kNoRoom;
    undelivered.error = hungUp_ ? hangUpError_ : 0;
  }
  dropped_ = 0;
  return undelivered;
}

void HostSerialLine::Close() {
  if (fd_ < 0) return;
  // Hand on what the host would not take yet and, on a tty, let the output
  // queue empty, giving up once nothing has moved for a while. A socket or
  // pipe holds what it accepted for the far end after we are gone.
  int still = 0;
  int lastQueued = -1;
  while (!hungUp_ && still < kCloseWaitMs) {
    const std::size_t before = outCount_;
    FlushOutput();
    const int queued = QueuedOutput();
    if (outCount_ == 0 && queued == 0) break;
    still = outCount_ < before || queued != lastQueued ? 0 : still + 1;
    lastQueued = queued;
    SleepOneMs();
  }
  if (isTty_ && !hungUp_ && outCount_ == 0 && QueuedOutput() == 0) tcdrain(fd_);
  RestoreDescriptor();
  signalRestore_.reset();
  if (ownsFd_) close(fd_);
  fd_ = -1;
  outCount_ = 0;
}

}  // namespace platform
