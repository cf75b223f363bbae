// A child by fork and exec: its descriptors made in the order given (so a
// line at descriptor 0 moves to 3 before /dev/null takes 0), everything
// from closeFrom up closed, the stop signals and SIGPIPE at their default
// while other ignored signals stay ignored, its environment exactly the one
// given; a program that is not there ends it with 127, and a signal sent to
// it ends it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/host/child_process.h"
#include "platform/host/descriptor_transfers.h"

namespace {

using platform::ExecSpec;

// The parent's signal state a child must not all inherit; put back afterwards.
class ChildExec : public testing::Test {
 protected:
  void SetUp() override {
    pipeAction_ = signal(SIGPIPE, SIG_IGN);
    quitAction_ = signal(SIGQUIT, SIG_IGN);
    setenv("HGEARS_PARENT_ONLY", "1", 1);
  }
  void TearDown() override {
    unsetenv("HGEARS_PARENT_ONLY");
    signal(SIGPIPE, pipeAction_);
    signal(SIGQUIT, quitAction_);
  }
  sighandler_t pipeAction_ = SIG_DFL;
  sighandler_t quitAction_ = SIG_DFL;
};

TEST_F(ChildExec, DescriptorsInOrderTheRestClosedSignalsAndEnvironmentAsGiven) {
  std::optional<platform::DescriptorPair> report = platform::OpenPipe();
  std::optional<platform::DescriptorPair> line = platform::OpenPipe();
  ASSERT_TRUE(report && line);
  // What the child's shell finds: its descriptor 0, whether 3 is the line
  // that was at 0, which descriptors are open, which signals it ignores.
  const std::string script =
      "exec 1>&4; readlink /proc/$$/fd/0; read -r word <&3; echo \"$word\"; ls /proc/$$/fd | tr '\\n' ' '; echo;"
      " sed -n 's/^SigIgn:\\t//p' /proc/$$/status; echo \"$ONLY ${HGEARS_PARENT_ONLY:-absent}\"";
  ExecSpec spec;
  spec.program = "/bin/sh";
  spec.argv = {"sh", "-c", script};
  spec.environment = {"ONLY=given", "PATH=/usr/bin:/bin"};
  const int lineEnd = line->ours.Get();
  spec.descriptors = {{report->theirs.Get(), 4},
                      {lineEnd, 0},  // the line reaches 0 first: it is the line's
                      {0, 3},
                      {ExecSpec::kNullDevice, 0}};
  spec.closeFrom = 5;
  ASSERT_EQ(write(line->theirs.Get(), "typed\n", 6), 6);
  int error = 0;
  std::optional<platform::Child> child = platform::Child::Exec(spec, &error);
  ASSERT_TRUE(child) << error;
  report->theirs.Close();
  const std::string said = platform::ReadToEnd(report->ours.Get());
  const platform::ChildEnd end = child->Wait();
  EXPECT_EQ(end.status, 0);
  std::istringstream lines(said);
  std::string input, word, open, ignored, environment;
  std::getline(lines, input);
  std::getline(lines, word);
  std::getline(lines, open);
  std::getline(lines, ignored);
  std::getline(lines, environment);
  EXPECT_EQ(input, "/dev/null");
  EXPECT_EQ(word, "typed");
  EXPECT_EQ(open, "0 1 2 3 4 ");
  const unsigned long long mask = std::stoull(ignored.empty() ? "0" : ignored, nullptr, 16);
  EXPECT_EQ(mask & (1ULL << (SIGPIPE - 1)), 0u) << ignored;
  EXPECT_NE(mask & (1ULL << (SIGQUIT - 1)), 0u) << ignored;
  EXPECT_EQ(environment, "given absent");
}

TEST_F(ChildExec, AProgramThatIsNotThereEndsTheChildWith127) {
  ExecSpec spec;
  spec.program = "no-such-program-of-hatchgear";
  spec.argv = {spec.program};
  spec.environment = {"PATH=/nonexistent"};
  int error = 0;
  std::optional<platform::Child> child = platform::Child::Exec(spec, &error);
  ASSERT_TRUE(child) << error;
  EXPECT_EQ(child->Wait().status, 127);
}

TEST_F(ChildExec, ASignalSentToTheChildEndsItAndNoneGoesOnceItIsReaped) {
  ExecSpec spec;
  spec.program = "sleep";
  spec.argv = {"sleep", "30"};
  spec.environment = {"PATH=/usr/bin:/bin"};
  int error = 0;
  std::optional<platform::Child> child = platform::Child::Exec(spec, &error);
  ASSERT_TRUE(child) << error;
  EXPECT_FALSE(child->EndIfOver());
  EXPECT_TRUE(child->Signal(platform::kEndSignal));
  EXPECT_EQ(child->Wait().signal, platform::kEndSignal);
  EXPECT_FALSE(child->Signal(platform::kEndSignal));
}

}  // namespace
