#pragma once
// Whether the caller behind a line is still there, seen without reading a
// byte of what the caller sends (that is the door's, typeahead included).
//
// A socket: poll with no events asked for reports POLLHUP once both
// directions are shut (the far end closed, or the connection was reset) and
// POLLERR on a reset; an end of the caller's sending side alone (a
// half-close, after which reads return 0 and writes still go out) raises
// neither, so it is no hang-up. A TCP peer that closed is seen so once
// anything is sent to it (its reset), a socat or socketpair front end at
// once. The pending error is left for the door to read (SO_ERROR is not
// asked, which would clear it). A tty or pty: POLLHUP (the hang-up of the
// device, or the other side of a pty closed, also when that came before the
// watch was made), and on a device with modem lines the carrier (DCD)
// dropping. A pipe or anything else: never.

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

class ConnectionWatch {
 public:
  // Watches descriptor `fd`, which stays open and is not read.
  explicit ConnectionWatch(int fd);

  // The descriptor to poll with no events, -1 when there is nothing to watch.
  int PollDescriptor() const { return kind_ == Kind::kNone ? -1 : fd_; }
  // True once the caller is gone; `revents` is what poll reported for the
  // descriptor (0 when it was not polled).
  bool HungUp(short revents);

 private:
  enum class Kind { kNone, kSocket, kTerminal, kModem };
  int fd_;
  Kind kind_ = Kind::kNone;
  bool gone_ = false;
};

// Whether descriptor `fd` is an open socket.
bool IsSocket(int fd);
// Whether descriptor `fd` is a socket connected to a peer (an accepted
// connection, not a listener).
bool IsConnectedSocket(int fd);

// The room a numeric address text takes, its ending NUL included.
inline constexpr std::size_t kAddressTextRoom = 46;
// The numeric text of a socket peer's address, an IPv4 address mapped into
// IPv6 given in its IPv4 form; nullopt when the descriptor is no IP socket.
std::optional<std::string> PeerAddressText(int fd);
// Whether descriptors a and b are the same open file (device and inode).
bool SameFile(int a, int b);

}  // namespace platform
