#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/host/exit_hooks.h"
#include "platform/host/signal_restores.h"

namespace {

using platform::ExitHooks;
using platform::SignalRestore;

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

// A child process of the test: standard input and output lead nowhere, so it
// has no terminal and holds none; its own process group, so that a stop
// signal really stops it. What its restores write goes to `pipeEnd`.
template <typename Body>
pid_t Child(int pipeEnds[2], Body body) {
  EXPECT_EQ(pipe(pipeEnds), 0);
  pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    setpgid(0, 0);
    const int nowhere = open("/dev/null", O_RDWR);
    for (int fd = 0; fd <= 2; ++fd) dup2(nowhere, fd);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);  // SIGQUIT, SIGABRT and others dump core
    body(pipeEnds[1]);
    _exit(0);
  }
  close(pipeEnds[1]);
  return child;
}

std::string ReadToEnd(int fd) {
  std::string written;
  char buffer[64];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) written.append(buffer, static_cast<std::size_t>(got));
  close(fd);
  return written;
}

// Signal restores that write their names; async-signal-safe like the real ones.
struct Writer {
  int fd;
  const char* text;
  static void Write(void* context) {
    auto* writer = static_cast<Writer*>(context);
    (void)!write(writer->fd, writer->text, std::strlen(writer->text));
  }
};

// Hooks and restores are installed, the signals caught, then the child sends
// itself `signal`. Returns what was written and the child's wait status.
std::pair<std::string, int> EndChildBySignal(int signal) {
  int pipeEnds[2];
  pid_t child = Child(pipeEnds, [signal](int out) {
    ::signal(signal, SIG_DFL);  // not a sanitizer's report: the end the program has
    ExitHooks hooks;
    hooks.Install([out] { (void)!write(out, "hook,", 5); });
    Writer oldWriter{out, "old,"}, newWriter{out, "new,"}, goneWriter{out, "gone,"};
    SignalRestore old(Writer::Write, nullptr, &oldWriter);
    auto gone = std::make_unique<SignalRestore>(Writer::Write, nullptr, &goneWriter);
    SignalRestore newer(Writer::Write, nullptr, &newWriter);
    gone.reset();
    hooks.CatchSignals();
    kill(getpid(), signal);
  });
  const std::string written = ReadToEnd(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return {written, status};
}

// The exit hooks are no async-signal-safe code: a signal runs the restores
// alone, newest first, and ends the process by itself.
TEST(ExitHooksTest, EveryEndingSignalRunsTheRestoresThenEndsTheProcessByItself) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM,
                     SIGPROF, SIGPIPE, SIGABRT, SIGSEGV, SIGPWR, SIGRTMIN, SIGRTMAX}) {
    auto [written, status] = EndChildBySignal(signal);
    EXPECT_EQ(written, "new,old,") << strsignal(signal);
    ASSERT_TRUE(WIFSIGNALED(status)) << strsignal(signal);
    EXPECT_EQ(WTERMSIG(status), signal);
  }
}

// A fault of the program itself gives the terminal back, then meets the
// action the signal had before (here the default end; in a sanitized build
// the sanitizer's report).
TEST(ExitHooksTest, AFaultGivesTheTerminalBackThenMeetsTheEarlierAction) {
  int pipeEnds[2];
  pid_t child = Child(pipeEnds, [](int out) {
    signal(SIGSEGV, SIG_DFL);
    ExitHooks hooks;
    Writer writer{out, "restored,"};
    SignalRestore restore(Writer::Write, nullptr, &writer);
    hooks.CatchSignals();
    void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile char*>(page) = 1;
    (void)!write(out, "survived", 8);
  });
  EXPECT_EQ(ReadToEnd(pipeEnds[0]), "restored,");
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
}

TEST(ExitHooksTest, ASignalIgnoredAtTheStartStaysIgnored) {
  int pipeEnds[2];
  pid_t child = Child(pipeEnds, [](int out) {
    signal(SIGHUP, SIG_IGN);  // as nohup starts a program
    ExitHooks hooks;
    Writer writer{out, "restored,"};
    SignalRestore restore(Writer::Write, nullptr, &writer);
    hooks.CatchSignals();
    kill(getpid(), SIGHUP);
    (void)!write(out, "still running", 13);
  });
  EXPECT_EQ(ReadToEnd(pipeEnds[0]), "still running");
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
}

// Ctrl-Z gives the terminal back for the stop; the continuation takes it again
// and tells the keyboard to have the screen drawn again.
TEST(ExitHooksTest, StopGivesBackAndContinuationTakesAgain) {
  int pipeEnds[2];
  pid_t child = Child(pipeEnds, [](int out) {
    struct GiveTake {
      Writer give, take;
      static void Give(void* context) { Writer::Write(&static_cast<GiveTake*>(context)->give); }
      static void Take(void* context) { Writer::Write(&static_cast<GiveTake*>(context)->take); }
    } writers{{out, "give,"}, {out, "take,"}};
    ExitHooks hooks;
    SignalRestore restore(GiveTake::Give, GiveTake::Take, &writers);
    hooks.CatchSignals();
    kill(getpid(), SIGTSTP);
    const std::string resumed = platform::TakeResumed() ? "resumed," : "not resumed,";
    (void)!write(out, resumed.data(), resumed.size());
  });
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status));
  EXPECT_EQ(WSTOPSIG(status), SIGTSTP);
  kill(child, SIGCONT);
  EXPECT_EQ(ReadToEnd(pipeEnds[0]), "give,take,resumed,");
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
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
