#include "platform/host/connection_watch.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

ConnectionWatch::ConnectionWatch(int fd) : fd_(fd) {
  struct stat status {};
  if (fd < 0 || fstat(fd, &status) != 0) return;
  if (S_ISSOCK(status.st_mode)) {
    kind_ = Kind::kSocket;
  } else if (isatty(fd)) {
    int lines = 0;
    // A pty has no modem lines (TIOCMGET fails); a serial device has, and
    // then a dropped carrier is a hang-up unless the line ignores it.
    termios settings {};
    const bool localLine = tcgetattr(fd, &settings) == 0 && (settings.c_cflag & CLOCAL) != 0;
    kind_ = ioctl(fd, TIOCMGET, &lines) == 0 && !localLine ? Kind::kModem : Kind::kTerminal;
  } else if (errno == EIO && S_ISCHR(status.st_mode)) {
    // A terminal hung up before this look (the caller went as the door
    // started; the other side of a pty closed): its ioctls fail with EIO,
    // where a device that is no terminal says ENOTTY. Still a terminal,
    // whose hang-up poll reports.
    kind_ = Kind::kTerminal;
  }
}

bool ConnectionWatch::HungUp(short revents) {
  if (gone_ || kind_ == Kind::kNone) return gone_;
  if ((revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) gone_ = true;
  if (!gone_ && kind_ == Kind::kModem) {
    int lines = 0;
    if (ioctl(fd_, TIOCMGET, &lines) == 0 && (lines & TIOCM_CAR) == 0) gone_ = true;
  }
  return gone_;
}

bool IsSocket(int fd) {
  struct stat status {};
  return fd >= 0 && fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode);
}

bool IsConnectedSocket(int fd) {
  if (!IsSocket(fd)) return false;
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  return ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0;
}

static_assert(kAddressTextRoom == INET6_ADDRSTRLEN);

std::optional<std::string> PeerAddressText(int fd) {
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return std::nullopt;
  char text[INET6_ADDRSTRLEN] = {};
  if (peer.ss_family == AF_INET) {
    const auto& in4 = reinterpret_cast<const sockaddr_in&>(peer);
    if (::inet_ntop(AF_INET, &in4.sin_addr, text, sizeof text) == nullptr) return std::nullopt;
    return std::string(text);
  }
  if (peer.ss_family == AF_INET6) {
    const auto& in6 = reinterpret_cast<const sockaddr_in6&>(peer);
    if (IN6_IS_ADDR_V4MAPPED(&in6.sin6_addr)) {
      if (::inet_ntop(AF_INET, &in6.sin6_addr.s6_addr[12], text, sizeof text) == nullptr) return std::nullopt;
    } else if (::inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text) == nullptr) {
      return std::nullopt;
    }
    return std::string(text);
  }
  return std::nullopt;
}

bool SameFile(int a, int b) {
  struct stat first {}, second {};
  return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

}  // namespace platform
