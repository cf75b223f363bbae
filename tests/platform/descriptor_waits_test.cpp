// Waits on descriptors: what was asked is what is found, a descriptor left
// out finds nothing, a hang-up is found without being asked for, and a stop
// signal noted by the handler cuts a long wait short instead of being
// restarted behind it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "platform/host/descriptor_waits.h"
#include "platform/host/stop_signals.h"

namespace {

using platform::DescriptorWait;
using platform::WaitEnd;
using namespace std::chrono_literals;

struct SocketPair {
  SocketPair() { ok = socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0; }
  ~SocketPair() {
    Close(0);
    Close(1);
  }
  void Close(int end) {
    if (ends[end] >= 0) close(ends[end]);
    ends[end] = -1;
  }
  bool ok = false;
  int ends[2] = {-1, -1};
};

TEST(DescriptorWaits, EachDescriptorFindsWhatWasAskedAndOneLeftOutFindsNothing) {
  SocketPair pair;
  ASSERT_TRUE(pair.ok);
  DescriptorWait waits[] = {{pair.ends[0], platform::kReadable}, {-1, platform::kReadable}};
  EXPECT_EQ(platform::WaitForDescriptors(waits, 20ms), WaitEnd::kTimedOut);
  EXPECT_EQ(waits[0].found, 0);

  ASSERT_EQ(write(pair.ends[1], "x", 1), 1);
  waits[1] = {pair.ends[1], platform::kReadable | platform::kWritable};
  ASSERT_EQ(platform::WaitForDescriptors(waits, 1s), WaitEnd::kReady);
  EXPECT_EQ(waits[0].found, platform::kReadable);
  EXPECT_EQ(waits[1].found, platform::kWritable);  // nothing to read on that end

  waits[1].fd = -1;
  ASSERT_EQ(platform::WaitForDescriptors(waits, 1s), WaitEnd::kReady);
  EXPECT_EQ(waits[1].found, 0);
}

TEST(DescriptorWaits, APeerThatClosedIsFoundHungUpWithNothingAsked) {
  SocketPair pair;
  ASSERT_TRUE(pair.ok);
  DescriptorWait line{pair.ends[0], 0};
  EXPECT_EQ(platform::WaitForDescriptor(line, 0ms), WaitEnd::kTimedOut);
  pair.Close(1);
  ASSERT_EQ(platform::WaitForDescriptor(line, 1s), WaitEnd::kReady);
  EXPECT_NE(line.found & platform::kHungUp, 0);
}

// In a process of its own (the handler stays): 0 when a SIGTERM from
// another process ended a ten-second wait at once, as interrupted.
[[noreturn]] void WaitThroughAStop() {
  platform::NoteStopSignals();
  int never[2];
  if (pipe(never) != 0) _exit(2);
  const pid_t waiting = getpid();
  if (fork() == 0) {
    usleep(50000);
    kill(waiting, SIGTERM);
    _exit(0);
  }
  DescriptorWait wait{never[0], platform::kReadable};
  const auto begun = std::chrono::steady_clock::now();
  const WaitEnd end = platform::WaitForDescriptor(wait, 10s);
  const bool soon = std::chrono::steady_clock::now() - begun < 5s;
  _exit(end == WaitEnd::kInterrupted && wait.found == 0 && soon && platform::StopNoted() ? 0 : 1);
}

TEST(DescriptorWaits, ANotedStopSignalInterruptsALongWait) {
  EXPECT_EXIT(WaitThroughAStop(), testing::ExitedWithCode(0), "");
}

}  // namespace
