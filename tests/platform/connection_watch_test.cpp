// The watch on a caller's line: a pty slave is watched and its master's
// close is a hang-up, even when the master closed before the watch was made
// (a caller gone between the door's start and the runner's first look);
// a socket's peer closing is one, its half-close none; a device that is no
// terminal and a pipe are never watched.
#include <gtest/gtest.h>

#include <fcntl.h>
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

}  // namespace
