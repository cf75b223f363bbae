#include "doorif/runner/door_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/com_lines.h"
#include "platform/host/connection_watch.h"

namespace hgears {

std::optional<DoorLine> OpenDoorLine(const std::string& setting, std::string& error) {
  DoorLine line;
  line.name = setting;
  if (setting.empty()) return line;
  if (platform::NamesDescriptor(setting)) {
    const std::optional<int> fd = platform::InheritedDescriptor(setting);
    if (!fd || fcntl(*fd, F_GETFD) < 0) {
      error = "the caller's line " + setting + " is no open descriptor";
      return std::nullopt;
    }
    line.fd = *fd;
    line.kind = platform::IsSocket(*fd) ? DoorLine::Kind::kSocket : DoorLine::Kind::kDevice;
    return line;
  }
  // A device the door start opened and closed again with DTR kept up: the
  // door gets it as its standard input and output, blocking as a door expects.
  const int fd = open(setting.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = "the caller's line " + setting + " cannot be opened: " + std::strerror(errno);
    return std::nullopt;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  line.fd = fd;
  line.kind = DoorLine::Kind::kDevice;
  return line;
}

void TellCaller(const DoorLine& line, std::string_view text) {
  const int fd = line.kind == DoorLine::Kind::kLocal ? STDOUT_FILENO : line.fd;
  pollfd ready{fd, POLLOUT, 0};
  // A second at most for the line to take it; a caller who reads nothing
  // cannot hold the logout back.
  if (poll(&ready, 1, 1000) != 1 || (ready.revents & POLLOUT) == 0) return;
  if (line.kind == DoorLine::Kind::kSocket) {
    [[maybe_unused]] ssize_t sent = send(fd, text.data(), text.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  } else {
    [[maybe_unused]] ssize_t sent = write(fd, text.data(), text.size());
  }
}

}  // namespace hgears
