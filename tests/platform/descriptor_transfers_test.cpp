// One read or write and its outcome: the end of input told from an empty
// non-blocking descriptor, a socket read or send that never waits even on a
// blocking socket, a send to a peer that has gone failing without SIGPIPE,
// and an offer to a reader who reads nothing dropped after its wait.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/host/descriptor_transfers.h"

namespace {

using platform::Transfer;
using namespace std::chrono_literals;

struct Ends {
  ~Ends() {
    for (const int fd : fds) {
      if (fd >= 0) close(fd);
    }
  }
  void Close(int end) {
    close(fds[end]);
    fds[end] = -1;
  }
  int fds[2] = {-1, -1};
};

TEST(DescriptorTransfers, AReadTellsBytesFromNothingYetAndFromTheEnd) {
  Ends pipe;
  ASSERT_EQ(pipe2(pipe.fds, O_NONBLOCK | O_CLOEXEC), 0);
  char buffer[8];
  EXPECT_EQ(platform::ReadSome(pipe.fds[0], buffer).kind, Transfer::Kind::kWouldBlock);
  EXPECT_TRUE(platform::ReadSome(pipe.fds[0], buffer).Retry());

  const Transfer written = platform::WriteSome(pipe.fds[1], "abc");
  ASSERT_TRUE(written.Moved());
  EXPECT_EQ(written.count, 3u);
  const Transfer got = platform::ReadSome(pipe.fds[0], buffer);
  ASSERT_TRUE(got.Moved());
  EXPECT_EQ(std::string(buffer, got.count), "abc");

  pipe.Close(1);
  EXPECT_EQ(platform::ReadSome(pipe.fds[0], buffer).kind, Transfer::Kind::kEnd);
  EXPECT_EQ(platform::ReadSome(-1, buffer).kind, Transfer::Kind::kFailed);
}

TEST(DescriptorTransfers, OnABlockingSocketNeitherWaitsAndASendToAGonePeerFailsWithoutSigpipe) {
  Ends pair;
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair.fds), 0);
  char buffer[8];
  EXPECT_EQ(platform::ReceiveWithoutWaiting(pair.fds[0], buffer).kind, Transfer::Kind::kWouldBlock);
  ASSERT_TRUE(platform::SendWithoutWaiting(pair.fds[1], "hi").Moved());
  const Transfer got = platform::ReceiveWithoutWaiting(pair.fds[0], buffer);
  ASSERT_TRUE(got.Moved());
  EXPECT_EQ(std::string(buffer, got.count), "hi");

  pair.Close(0);
  const Transfer sent = platform::SendWithoutWaiting(pair.fds[1], "lost");  // SIGPIPE would end the test
  EXPECT_EQ(sent.kind, Transfer::Kind::kFailed);
  EXPECT_EQ(sent.error, EPIPE);
}

TEST(DescriptorTransfers, ReadToEndTakesEverythingUntilTheWriterCloses) {
  Ends pipe;
  ASSERT_EQ(pipe2(pipe.fds, O_CLOEXEC), 0);
  const std::string bytes(10000, 'r');  // more than one read takes
  const pid_t writer = fork();
  if (writer == 0) {
    close(pipe.fds[0]);
    for (std::size_t at = 0; at < bytes.size(); at += 1000) {
      if (write(pipe.fds[1], bytes.data() + at, 1000) != 1000) _exit(1);
      usleep(1000);
    }
    _exit(0);
  }
  pipe.Close(1);
  EXPECT_EQ(platform::ReadToEnd(pipe.fds[0]), bytes);
  int status = 0;
  EXPECT_EQ(waitpid(writer, &status, 0), writer);
  EXPECT_EQ(status, 0);
}

TEST(DescriptorTransfers, AnOfferToAReaderWhoReadsNothingIsDroppedAfterItsWait) {
  for (const bool socket : {false, true}) {
    SCOPED_TRACE(socket ? "a socket" : "a pipe");
    Ends ends;
    ASSERT_EQ(socket ? socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends.fds) : pipe2(ends.fds, O_NONBLOCK), 0);
    const int writer = ends.fds[1];
    platform::OfferBytes(writer, "first", 1s, socket);
    char buffer[8];
    ASSERT_EQ(read(ends.fds[0], buffer, sizeof buffer), 5);
    EXPECT_EQ(std::string(buffer, 5), "first");

    const std::string block(4096, 'f');
    while (write(writer, block.data(), block.size()) > 0) {
    }
    fcntl(writer, F_SETFL, fcntl(writer, F_GETFL) & ~O_NONBLOCK);  // as a door's line is
    const auto begun = std::chrono::steady_clock::now();
    platform::OfferBytes(writer, "never read", 100ms, socket);
    EXPECT_LT(std::chrono::steady_clock::now() - begun, 5s);
  }
}

}  // namespace
