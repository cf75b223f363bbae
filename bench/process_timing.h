#pragma once
// Timing whole processes side by side for the benchmarks: each command is
// started in turn, round after round (A B A B ...), so that a machine busy
// with other work weighs on all of them alike, and the median of each is
// kept. Targets are reported in one form that scripts/bench gathers:
//
//   target: <what>: <figure> (<target>): met | NOT met
//
// A benchmark only reports: a missed target never fails it.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace process_timing {

struct Command {
  std::vector<std::string> argv;
  std::vector<std::string> env;  // empty: this process's environment
};

struct Finished {
  double seconds = 0;
  int exitCode = -1;  // -1: killed by a signal or not started
};

inline std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Runs a command with its output thrown away; the wall time from start to
// end as the parent sees it.
inline Finished Run(Command command) {
  std::vector<char*> argv = Pointers(command.argv);
  std::vector<char*> envp = Pointers(command.env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  Finished finished;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(),
                   command.env.empty() ? environ : envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    finished.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    finished.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  return finished;
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Each command once to warm the page cache and check that it works, then
// `rounds` rounds of all of them in turn; the median seconds of each.
// `beforeEach` runs untimed before every command. A command that fails is
// reported and ends the benchmark.
inline std::vector<double> MedianSeconds(
    const std::vector<Command>& commands, int rounds,
    const std::function<void()>& beforeEach = [] {}) {
  for (const Command& command : commands) {
    beforeEach();
    const Finished warm = Run(command);
    if (warm.exitCode != 0) {
      std::fprintf(stderr, "benchmark: '%s' ended with exit code %d\n", command.argv[0].c_str(),
                   warm.exitCode);
      std::exit(2);
    }
  }
  std::vector<std::vector<double>> times(commands.size());
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t n = 0; n < commands.size(); ++n) {
      beforeEach();
      times[n].push_back(Run(commands[n]).seconds);
    }
  }
  std::vector<double> medians;
  for (const auto& each : times) medians.push_back(Median(each));
  return medians;
}

// The peak resident memory of a command, in kilobytes. The kernel carries a
// process's peak over an exec, and a spawned child starts out on this
// process's memory, so the command is started by a small helper: this
// program again, run afresh, which forks the command and reports its figure.
inline constexpr const char* kPeakHelperFlag = "--peak-rss-of";

// Call first in main: when this run is the helper, runs the command and
// exits.
inline void RunPeakHelperIfAsked(int argc, char** argv) {
  if (argc < 3 || std::strcmp(argv[1], kPeakHelperFlag) != 0) return;
  const pid_t pid = fork();
  if (pid == 0) {
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 1);
    dup2(devNull, 2);
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  std::printf("%ld\n", WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -1L);
  std::exit(0);
}

inline long PeakKilobytes(Command command) {
  command.argv.insert(command.argv.begin(), {"/proc/self/exe", kPeakHelperFlag});
  // The helper's own path is this program's, read before the spawn.
  char self[4096] = {};
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return -1;
  command.argv[0] = std::string(self, static_cast<std::size_t>(length));
  int fds[2];
  if (pipe(fds) != 0) return -1;
  std::vector<char*> argv = Pointers(command.argv);
  std::vector<char*> envp = Pointers(command.env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t pid = -1;
  const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(),
                                   command.env.empty() ? environ : envp.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string text;
  char buffer[64];
  ssize_t got = 0;
  while ((got = read(fds[0], buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(got));
  close(fds[0]);
  if (started) waitpid(pid, nullptr, 0);
  return text.empty() ? -1 : std::atol(text.c_str());
}

// One target line: `figure` against `target`; `way` is "at most", "under"
// or "at least".
inline void ReportTarget(const std::string& what, double figure, const char* unit, const char* way,
                         double target) {
  const bool met = std::strcmp(way, "at most") == 0 ? figure <= target
                   : std::strcmp(way, "under") == 0 ? figure < target
                                                    : figure >= target;
  std::printf("target: %s: %.2f%s (%s %g%s): %s\n", what.c_str(), figure, unit, way, target, unit,
              met ? "met" : "NOT met");
}

}  // namespace process_timing
