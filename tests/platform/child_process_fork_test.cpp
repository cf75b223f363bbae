#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/host/child_process.h"

namespace {

// The forked run's entry: the state an exec would have given it, each
// check a code of its own (0: all hold). argv: the descriptor that was
// close-on-exec, the one passed at its own number, the one dup'd to 9.
int CheckState(int argc, char** argv) {
  if (argc != 4 || std::string(argv[0]) != "hgears") return 10;
  if (fcntl(std::atoi(argv[1]), F_GETFD) != -1 || errno != EBADF) return 11;
  const int kept = std::atoi(argv[2]);
  if (fcntl(kept, F_GETFD) != 0) return 12;  // open, and no longer close-on-exec
  if (fcntl(9, F_GETFD) < 0 || write(9, "!", 1) != 1) return 13;
  const char* only = std::getenv("ONLY");
  if (only == nullptr || std::string(only) != "yes" || std::getenv("PARENT_ONLY") != nullptr) return 14;
  sigset_t blocked;
  sigprocmask(SIG_SETMASK, nullptr, &blocked);
  if (sigismember(&blocked, SIGTERM)) return 15;
  struct sigaction pipe {};
  sigaction(SIGPIPE, nullptr, &pipe);
  if (pipe.sa_handler != SIG_DFL) return 16;
  return 0;
}

int Throw(int, char**) { throw std::runtime_error("out of the run"); }

// The parent's state a run must not inherit: a blocked stop signal, an
// ignored SIGPIPE, a variable of its own; put back afterwards.
class ForkedRunTest : public testing::Test {
 protected:
  void SetUp() override {
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    sigprocmask(SIG_BLOCK, &term, &mask_);
    pipeAction_ = signal(SIGPIPE, SIG_IGN);
    setenv("PARENT_ONLY", "1", 1);
  }
  void TearDown() override {
    unsetenv("PARENT_ONLY");
    signal(SIGPIPE, pipeAction_);
    sigprocmask(SIG_SETMASK, &mask_, nullptr);
  }
  sigset_t mask_{};
  sighandler_t pipeAction_ = SIG_DFL;
};

TEST_F(ForkedRunTest, TheRunGetsWhatAnExecWouldGiveIt) {
  int closed[2], kept[2], dupped[2];
  ASSERT_EQ(pipe2(closed, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(kept, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(dupped, O_CLOEXEC), 0);
  platform::ChildSpec spec;
  spec.program = "/nonexistent/never-exec'd";
  spec.argv = {"hgears", std::to_string(closed[0]), std::to_string(kept[1]), "x"};
  spec.environment = {"ONLY=yes"};
  spec.descriptors = {{kept[1], kept[1]}, {dupped[1], 9}};
  int error = 0;
  std::optional<platform::Child> child = platform::Child::Fork(spec, CheckState, &error);
  ASSERT_TRUE(child) << std::strerror(error);
  const platform::ChildEnd end = child->Wait();
  EXPECT_EQ(end.status, 0) << "the first check that failed";
  close(dupped[1]);
  char byte = 0;
  EXPECT_EQ(read(dupped[0], &byte, 1), 1);
  EXPECT_EQ(byte, '!');
  EXPECT_EQ(std::getenv("ONLY"), nullptr) << "the parent's environment is its own";
  for (int fd : {closed[0], closed[1], kept[0], kept[1], dupped[0]}) close(fd);
}

TEST_F(ForkedRunTest, AnExceptionOutOfTheRunEndsItAsOutOfMain) {
  platform::ChildSpec spec;
  spec.argv = {"hgears"};
  int error = 0;
  std::optional<platform::Child> child = platform::Child::Fork(spec, Throw, &error);
  ASSERT_TRUE(child);
  EXPECT_EQ(child->Wait().signal, SIGABRT);
}

TEST_F(ForkedRunTest, AProcessWithOtherThreadsIsNotForked) {
  std::promise<void> done;
  std::thread other([future = done.get_future()]() mutable { future.wait(); });
  platform::ChildSpec spec;
  spec.argv = {"hgears"};
  int error = 0;
  EXPECT_FALSE(platform::Child::Fork(spec, CheckState, &error));
  EXPECT_EQ(error, EINVAL);
  done.set_value();
  other.join();
}

}  // namespace
