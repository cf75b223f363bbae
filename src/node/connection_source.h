#pragma once
// Where the caller's connection comes from: systemd's socket activation
// with Accept=yes (the accepted socket at descriptor 3, LISTEN_FDS=1), or
// standard input and output (socat's EXEC:, inetd). The program never
// listens by itself.

#include <optional>
#include <string>

namespace hgnode {

struct Connection {
  int in = 0;
  int out = 1;
  bool socket = false;  // `in` is a connected socket, the same as `out`
  std::string address;  // the caller's address, "local" when there is none
};

// LISTEN_FDS=1 with descriptor 3 a connected socket, else standard input
// and output. LISTEN_PID is not compared: a wrapper (systemd-socket-activate,
// a shell script) may stand between systemd and us. The LISTEN_ variables
// are removed, so the door never takes descriptor 3 for a listener. The
// address of a socket is its peer's; behind socat, SOCAT_PEERADDR's.
Connection FindConnection();

// Ends our side of the connection so that what we sent last still reaches
// the caller: our sending side is closed first, and what the caller still
// sends (a telnet client's answers to our opening) is read and dropped for
// a moment, so that the kernel never answers it with a reset that would
// throw away our last words on the caller's side.
void EndConnection(const Connection& connection);

// The numeric text of a socket's peer address, an IPv4 address mapped into
// IPv6 given in its IPv4 form; nullopt when the descriptor is no IP socket.
std::optional<std::string> PeerAddress(int fd);

}  // namespace hgnode
