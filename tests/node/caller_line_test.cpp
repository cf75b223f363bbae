// The caller's line on a socket pair: Enter in every form a client sends
// it, lines cut to their length whatever is typed, a hidden password, and
// a caller who goes.
#include "node/caller_line.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace {

using Got = hgnode::CallerLine::Got;
using Echo = hgnode::CallerLine::Echo;
constexpr std::chrono::milliseconds kWait{2000};

class CallerLineTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0); }
  void TearDown() override {
    if (fds_[0] >= 0) close(fds_[0]);
    close(fds_[1]);
  }
  void Type(const std::string& bytes) { ASSERT_EQ(write(fds_[0], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  std::string Got() {
    char buffer[4096];
    const ssize_t size = recv(fds_[0], buffer, sizeof buffer, MSG_DONTWAIT);
    return size > 0 ? std::string(buffer, static_cast<std::size_t>(size)) : std::string();
  }
  int fds_[2] = {-1, -1};
};

TEST_F(CallerLineTest, EnterIsCrLfCrNulCrOrLf) {
  hgnode::CallerLine line(fds_[1], fds_[1], hgnode::Protocol::kTelnet);
  Type(std::string("one\r\ntwo\r\0three\rfour\nfive\r\n", 27));
  for (const char* expected : {"one", "two", "three", "four", "five"}) {
    std::string typed;
    ASSERT_EQ(line.ReadLine(typed, 30, Echo::kShown, kWait), Got::kKey);
    EXPECT_EQ(typed, expected);
  }
  // What was echoed: the text, each Enter as CR LF, no empty lines between.
  EXPECT_EQ(Got(), "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\n");
}

TEST_F(CallerLineTest, ALineKeepsItsLengthAndPrintableBytesAndAPasswordIsNeverEchoed) {
  hgnode::CallerLine line(fds_[1], fds_[1], hgnode::Protocol::kRlogin);
  Type(std::string(100000, 'x') + "\x1b[2J\x07\r");
  std::string typed;
  ASSERT_EQ(line.ReadLine(typed, 31, Echo::kShown, kWait), Got::kKey);
  EXPECT_EQ(typed, std::string(31, 'x'));
  while (!Got().empty()) {
  }
  Type("SECRET\bT\r");
  ASSERT_EQ(line.ReadLine(typed, 21, Echo::kHidden, kWait), Got::kKey);
  EXPECT_EQ(typed, "SECRET");
  EXPECT_EQ(Got(), "\r\n");
}

TEST_F(CallerLineTest, ASilentCallerTimesOutAndAGoneOneIsGone) {
  hgnode::CallerLine line(fds_[1], fds_[1], hgnode::Protocol::kTelnet);
  std::string typed;
  EXPECT_EQ(line.ReadLine(typed, 10, Echo::kShown, std::chrono::milliseconds(50)), Got::kTimeout);
  Type("half");
  close(fds_[0]);
  fds_[0] = -1;
  EXPECT_EQ(line.ReadLine(typed, 10, Echo::kShown, kWait), Got::kGone);
  EXPECT_TRUE(line.Gone());
}

TEST_F(CallerLineTest, BusyTypingThatNeverEndsTheLineEndsAtItsDeadline) {
  hgnode::CallerLine line(fds_[1], fds_[1], hgnode::Protocol::kTelnet);
  std::string typed;
  // Busy typing that never ends the line ends at the line's deadline.
  std::thread typing([this] {
    // Never blocks: once the line stops reading, keys are dropped.
    for (int i = 0; i < 400; ++i) {
      (void)send(fds_[0], "x", 1, MSG_DONTWAIT);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
  EXPECT_EQ(line.ReadLine(typed, 10, Echo::kShown, kWait, until), Got::kTimeout);
  EXPECT_LT(std::chrono::steady_clock::now(), until + std::chrono::milliseconds(150));
  typing.join();
}

}  // namespace
