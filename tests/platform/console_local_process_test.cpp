// The local console of a process, on a pseudo terminal and on a pipe: the
// terminal gets the presenter (in colour or monochrome by TERM and NO_COLOR),
// a pipe gets the plain transcript.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/host/console.h"

namespace platform {
namespace {

struct ChildResult {
  std::string output;
  int status = 0;
};

// Runs `body` in a child whose standard output is `childFd`, with TERM and
// NO_COLOR as given (nullptr: unset) and the locale `locale`, and reads
// `readFd` to its end.
ChildResult RunChild(int childFd, int readFd, const char* term, const char* noColor,
                     const std::function<void(Console&)>& body, const char* locale = "C.UTF-8") {
  const pid_t pid = fork();
  if (pid == 0) {
    if (term != nullptr) setenv("TERM", term, 1); else unsetenv("TERM");
    if (noColor != nullptr) setenv("NO_COLOR", noColor, 1); else unsetenv("NO_COLOR");
    setenv("LC_ALL", locale, 1);
    dup2(childFd, 1);
    close(childFd);
    if (readFd >= 0) close(readFd);
    {
      auto local = LocalConsole::ForProcess();
      body(local->GetConsole());
    }
    _exit(0);
  }
  close(childFd);
  ChildResult result;
  if (readFd >= 0) {
    char buffer[4096];
    for (;;) {
      const ssize_t got = read(readFd, buffer, sizeof buffer);
      if (got > 0) {
        result.output.append(buffer, static_cast<std::size_t>(got));
      } else if (got < 0 && errno == EINTR) {
        continue;
      } else {
        break;  // end of file, or EIO once the terminal's last slave is closed
      }
    }
    close(readFd);
  }
  waitpid(pid, &result.status, 0);
  return result;
}

ChildResult RunOnPseudoTerminal(const char* term, const char* noColor, const std::function<void(Console&)>& body,
                                const char* locale = "C.UTF-8") {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  EXPECT_GE(master, 0);
  EXPECT_EQ(grantpt(master), 0);
  EXPECT_EQ(unlockpt(master), 0);
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  EXPECT_GE(slave, 0);
  return RunChild(slave, master, term, noColor, body, locale);
}

void WriteSample(Console& console) {
  console.TextColor(15);
  console.GotoXY(3, 2);
  console.Write("Hi\xC4");
}

TEST(LocalConsoleForProcess, ATerminalGetsTheScreenInColour) {
  const ChildResult result = RunOnPseudoTerminal("xterm", nullptr, WriteSample);
  EXPECT_EQ(result.status, 0);
  const std::string& out = result.output;
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u) << out;
  EXPECT_NE(out.find("\x1b[2;3H\x1b[0;97;40mHi─"), std::string::npos) << out;
  // The screen stays, the cursor after the text; only the colours are reset.
  EXPECT_EQ(out.substr(out.size() - 9), "Hi─\x1b[0m") << out;
}

TEST(LocalConsoleForProcess, NoColoursMeansTheMonochromeScreen) {
  const ChildResult result = RunOnPseudoTerminal("xterm", "1", WriteSample);
  EXPECT_NE(result.output.find("\x1b[0;1mHi─"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("97;40"), std::string::npos) << result.output;
}

// A terminal that cannot place the cursor reads the console's lines as a pipe
// does (its driver turns the line end into CR LF).
TEST(LocalConsoleForProcess, ADumbTerminalGetsThePlainTranscript) {
  for (const char* term : {"dumb", "", static_cast<const char*>(nullptr)}) {
    const ChildResult result = RunOnPseudoTerminal(term, nullptr, [](Console& console) {
      WriteSample(console);
      console.Finish();
    });
    EXPECT_EQ(result.output, "Hi─\r\n") << (term ? term : "unset");
  }
}

// The glyphs follow the locale, on the terminal and off it.
TEST(LocalConsoleForProcess, GlyphsInTheLocalesCharacterSet) {
  for (const char* locale : {"C", "POSIX", "en_US.ISO-8859-1"}) {
    SCOPED_TRACE(locale);
    const ChildResult drawn = RunOnPseudoTerminal("xterm", nullptr, WriteSample, locale);
    EXPECT_NE(drawn.output.find("\x1b[2;3H\x1b[0;97;40mHi-"), std::string::npos) << drawn.output;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    EXPECT_EQ(RunChild(fds[1], fds[0], "xterm", nullptr, WriteSample, locale).output, "Hi-\n");
  }
  ASSERT_EQ(setenv("HGEARS_CHARSET", "cp437", 1), 0);
  const ChildResult raw = RunOnPseudoTerminal("xterm", nullptr, WriteSample, "C");
  unsetenv("HGEARS_CHARSET");
  EXPECT_NE(raw.output.find("Hi\xC4"), std::string::npos) << raw.output;
}

TEST(LocalConsoleForProcess, APipeGetsThePlainTranscript) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const ChildResult result = RunChild(fds[1], fds[0], "xterm", nullptr, [](Console& console) {
    WriteSample(console);
    console.WriteLine();
    console.WriteLine("Door 1 logged out");
  });
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, "Hi─\nDoor 1 logged out\n");
}

TEST(LocalConsoleForProcess, AReaderThatGoesAwayDoesNotEndTheRun) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  const ChildResult result = RunChild(fds[1], -1, nullptr, nullptr, [](Console& console) {
    for (int line = 0; line < 100; ++line) console.WriteLine("nobody reads this");
  });
  ASSERT_TRUE(WIFEXITED(result.status));
  EXPECT_EQ(WEXITSTATUS(result.status), 0);
}

}  // namespace
}  // namespace platform
