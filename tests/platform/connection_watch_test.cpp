// The watch on a caller's line: a pty slave is watched and its master's
// close is a hang-up, even when the master closed before the watch was made
// (a caller gone between the door's start and the runner's first look);
// a socket's peer closing is one, its half-close none; a device that is no
// terminal and a pipe are never watched.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "platform/host/connection_watch.h"

namespace {

using platform::ConnectionWatch;

// What poll reports for the watch's descriptor at once, as the runner asks
// (no events: only a hang-up or an error).
short Revents(const ConnectionWatch& watch) {
  pollfd line{watch.PollDescriptor(), 0, 0};
  if (poll(&line, 1, 0) < 0) return 0;
  return line.revents;
}

struct PtyPair {
  PtyPair() {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
  ~PtyPair() {
    CloseMaster();
    if (slave >= 0) close(slave);
  }
  void CloseMaster() {
    if (master >= 0) close(master);
    master = -1;
  }
  int master = -1;
  int slave = -1;
};

TEST(ConnectionWatch, APtySlaveIsWatchedAndItsMastersCloseIsAHangUp) {
  PtyPair pty;
  ASSERT_GE(pty.slave, 0);
  ConnectionWatch watch(pty.slave);
  ASSERT_EQ(watch.PollDescriptor(), pty.slave);
  EXPECT_FALSE(watch.HungUp(Revents(watch)));
  pty.CloseMaster();
  EXPECT_TRUE(watch.HungUp(Revents(watch)));
  EXPECT_TRUE(watch.HungUp(0));  // it stays reported
}

// The pty hung up before the watch first looked at it: its ioctls fail
// (EIO), which makes it no less a terminal whose caller has gone.
TEST(ConnectionWatch, APtyThatHungUpBeforeTheWatchWasMadeIsWatchedAndHungUp) {
  PtyPair pty;
  ASSERT_GE(pty.slave, 0);
  pty.CloseMaster();
  ConnectionWatch watch(pty.slave);
  ASSERT_EQ(watch.PollDescriptor(), pty.slave);
  EXPECT_TRUE(watch.HungUp(Revents(watch)));
}

TEST(ConnectionWatch, ASocketsPeerClosingIsAHangUpItsHalfCloseIsNot) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  ConnectionWatch watch(pair[1]);
  ASSERT_EQ(watch.PollDescriptor(), pair[1]);
  shutdown(pair[0], SHUT_WR);
  EXPECT_FALSE(watch.HungUp(Revents(watch)));
  close(pair[0]);
  EXPECT_TRUE(watch.HungUp(Revents(watch)));
  close(pair[1]);
}

TEST(ConnectionWatch, ADeviceThatIsNoTerminalAndAPipeAreNotWatched) {
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  ASSERT_GE(null, 0);
  ConnectionWatch device(null);
  EXPECT_EQ(device.PollDescriptor(), -1);
  EXPECT_FALSE(device.HungUp(POLLHUP));
  close(null);

  int pipeEnds[2];
  ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
  ConnectionWatch pipeWatch(pipeEnds[0]);
  EXPECT_EQ(pipeWatch.PollDescriptor(), -1);
  close(pipeEnds[1]);
  EXPECT_FALSE(pipeWatch.HungUp(POLLHUP));
  close(pipeEnds[0]);
}

// A TCP connection on the loopback, accepted from a listener of `family`
// and reached at `address`; every descriptor -1 when the host has no such
// loopback.
struct TcpConnection {
  TcpConnection(int family, const char* address) {
    sockaddr_storage where{};
    socklen_t length = 0;
    if (family == AF_INET) {
      auto& in4 = reinterpret_cast<sockaddr_in&>(where);
      in4.sin_family = AF_INET;
      inet_pton(AF_INET, address, &in4.sin_addr);
      length = sizeof in4;
    } else {
      auto& in6 = reinterpret_cast<sockaddr_in6&>(where);
      in6.sin6_family = AF_INET6;
      inet_pton(AF_INET6, address, &in6.sin6_addr);
      length = sizeof in6;
    }
    listener = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&where), length) != 0 || listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&where), &length) != 0) {
      return;
    }
    caller = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(caller, reinterpret_cast<sockaddr*>(&where), length) != 0) return;
    accepted = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  }
  ~TcpConnection() {
    for (const int fd : {listener, caller, accepted}) {
      if (fd >= 0) close(fd);
    }
  }
  int listener = -1;
  int caller = -1;
  int accepted = -1;
};

TEST(ConnectionWatch, AConnectedSocketIsToldFromAListenerAPipeAndAClosedDescriptor) {
  TcpConnection tcp(AF_INET, "127.0.0.1");
  ASSERT_GE(tcp.accepted, 0);
  EXPECT_TRUE(platform::IsConnectedSocket(tcp.accepted));
  EXPECT_FALSE(platform::IsConnectedSocket(tcp.listener));
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  EXPECT_TRUE(platform::IsConnectedSocket(pair[0]));
  EXPECT_EQ(platform::PeerAddressText(pair[0]), std::nullopt);  // no IP socket
  close(pair[0]);
  close(pair[1]);
  int pipeEnds[2];
  ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
  EXPECT_FALSE(platform::IsConnectedSocket(pipeEnds[0]));
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  EXPECT_FALSE(platform::IsConnectedSocket(pipeEnds[0]));
}

TEST(ConnectionWatch, ThePeersAddressIsItsNumericTextAMappedIpv4OneInItsIpv4Form) {
  TcpConnection v4(AF_INET, "127.0.0.1");
  ASSERT_GE(v4.accepted, 0);
  EXPECT_EQ(platform::PeerAddressText(v4.accepted), "127.0.0.1");

  TcpConnection v6(AF_INET6, "::1");
  if (v6.accepted < 0) GTEST_SKIP() << "no IPv6 loopback here";
  EXPECT_EQ(platform::PeerAddressText(v6.accepted), "::1");
  TcpConnection mapped(AF_INET6, "::ffff:127.0.0.1");
  ASSERT_GE(mapped.accepted, 0);
  EXPECT_EQ(platform::PeerAddressText(mapped.accepted), "127.0.0.1");
}

}  // namespace
