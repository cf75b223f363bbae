#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "platform/exit_hooks.h"

namespace {

using platform::ExitHooks;

TEST(ExitHooksTest, NewestRunsFirstAndEachRunsOnce) {
  std::string ran;
  ExitHooks hooks;
  hooks.Install([&] { ran += "1"; });
  hooks.Install([&] { ran += "2"; });
  hooks.Install([&] { ran += "3"; });
  hooks.RunAll();
  hooks.RunAll();
  EXPECT_EQ(ran, "321");
  hooks.Install([&] { ran += "4"; });
  hooks.RunAll();
  EXPECT_EQ(ran, "3214");
}

TEST(ExitHooksTest, AFailingHookDoesNotKeepTheOthersFromRunning) {
  std::string ran;
  ExitHooks hooks;
  hooks.Install([&] { ran += "1"; });
  hooks.Install([&] { throw std::runtime_error("port"); });
  hooks.Install([&] { ran += "3"; });
  EXPECT_THROW(hooks.RunAll(), std::runtime_error);
  EXPECT_EQ(ran, "31");
}

// Runs in a child: hooks write to a pipe, then the child sends itself
// `signal`. Returns what the hooks wrote and the child's wait status.
std::pair<std::string, int> EndChildBySignal(int signal) {
  int pipeEnds[2];
  EXPECT_EQ(pipe(pipeEnds), 0);
  pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    ExitHooks hooks;
    hooks.Install([&] { (void)!write(pipeEnds[1], "old", 3); });
    hooks.Install([&] { (void)!write(pipeEnds[1], "new,", 4); });
    hooks.CatchSignals();
    kill(getpid(), signal);
    _exit(0);  // not reached when the signal ends the process
  }
  close(pipeEnds[1]);
  std::string written;
  char buffer[64];
  ssize_t got;
  while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) written.append(buffer, static_cast<std::size_t>(got));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return {written, status};
}

TEST(ExitHooksTest, CaughtSignalsRunTheHooksThenEndTheProcessBySignal) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    auto [written, status] = EndChildBySignal(signal);
    EXPECT_EQ(written, "new,old") << strsignal(signal);
    ASSERT_TRUE(WIFSIGNALED(status)) << strsignal(signal);
    EXPECT_EQ(WTERMSIG(status), signal);
  }
}

TEST(ExitHooksTest, DestructorGivesTheSignalsBack) {
  struct sigaction before {};
  sigaction(SIGTERM, nullptr, &before);
  {
    ExitHooks hooks;
    hooks.CatchSignals();
    struct sigaction during {};
    sigaction(SIGTERM, nullptr, &during);
    EXPECT_NE(during.sa_handler, before.sa_handler);
  }
  struct sigaction after {};
  sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
