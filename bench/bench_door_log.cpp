// Compiles and ranks a large door log and compares the time with `wc -l` and
// with an awk one-liner that sums the minutes per door, on the same file in
// the same run; reports wall times and peak resident memory.
//
//   bench_door_log [log path] [lines]
//
// The log (default /tmp/hgearlog-bench/hgeardor.log, 10,000,000 lines) is
// generated when missing or of another line count: door starts and logouts
// over 200 doors, with the odd start that never logged out.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "logrep/door_log.h"
#include "logrep/door_table.h"
#include "logrep/ranking.h"
#include "platform/file_system.h"

extern char** environ;

namespace {

struct Measure {
  double seconds = 0;
  long peakKilobytes = 0;
};

std::uint64_t state = 0x2545F4914F6CDD1DULL;
std::uint32_t Random() {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return static_cast<std::uint32_t>(state >> 11);
}

void Generate(const std::string& path, long long lines) {
  static const char* const kFirst[] = {"JOHN", "JANE", "BOB", "ALICE", "MARY", "PETER", "SUE",
                                       "TOM", "ANN", "JIM", "KAREN", "LOU", "DAVE", "EVE"};
  static const char* const kLast[] = {"DOE", "ROE", "SMITH", "JONES", "VAN DER BERG", "O'HARA",
                                      "MILLER", "BROWN", "DE LA CRUZ", "KING", "WU", "LEE"};
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) {
    std::perror(path.c_str());
    std::exit(2);
  }
  std::vector<char> buffer(1 << 20);
  std::setvbuf(out, buffer.data(), _IOFBF, buffer.size());
  int month = 3, day = 16, year = 1991, weekday = 6;
  long long written = 0;
  char line[160];
  while (written < lines) {
    if (Random() % 400 == 0 && ++day > 28) {
      day = 1;
      if (++month > 12) month = 1, ++year;
    }
    weekday = (weekday + (Random() % 97 == 0)) % 7;
    const int hour = static_cast<int>(Random() % 24), minute = static_cast<int>(Random() % 60);
    const char* first = kFirst[Random() % 14];
    const char* last = kLast[Random() % 12];
    const char mark = static_cast<char>('A' + Random() % 26);
    const int door = 1 + static_cast<int>(std::min(Random() % 200, Random() % 200));
    const int minutes = 1 + static_cast<int>(Random() % 90);
    int n = std::snprintf(line, sizeof line, "I I %d %d %d %d %d %d %d %s %s %c\r\n", month, day, year,
                          weekday, hour, minute, static_cast<int>(Random() % 60), first, last, mark);
    std::fwrite(line, 1, static_cast<std::size_t>(n), out);
    if (++written == lines) break;
    if (Random() % 20 == 0) continue;  // a caller who dropped inside the door
    n = std::snprintf(line, sizeof line, "%d %d %d %d %d %d %d %d %d %s %s %c\r\n", door, minutes, month,
                      day, year, weekday, (hour + 1) % 24, minute, static_cast<int>(Random() % 60), first,
                      last, mark);
    std::fwrite(line, 1, static_cast<std::size_t>(n), out);
    ++written;
  }
  if (std::fclose(out) != 0) {
    std::perror(path.c_str());
    std::exit(2);
  }
}

long long CountLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> block(1 << 20);
  long long count = 0;
  while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
    count += std::count(block.data(), block.data() + in.gcount(), '\n');
  }
  return count;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Runs a command with its output thrown away; wall time and its peak memory.
Measure RunCommand(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const auto& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::perror(argv[0]);
    std::exit(2);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  Measure measure{Seconds(start), usage.ru_maxrss};
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", argv[0]);
    std::exit(2);
  }
  return measure;
}

// Compiles and ranks the log in a child process, so that its peak memory is
// its own.
Measure RunReporterCore(const std::string& path, long long* listed) {
  int fds[2];
  if (pipe(fds) != 0) std::exit(2);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const platform::FileSystem files({}, "/");
    platform::File log = files.Open(path, platform::OpenMode::kRead);
    hgearlog::DoorTable table;
    table.doorCount = 200;
    hgearlog::CompileDoorLog(log, table);
    hgearlog::RankDoors(table);
    const long long count = hgearlog::ListedCount(table);
    if (write(fds[1], &count, sizeof count) != sizeof count) _exit(3);
    _exit(0);
  }
  close(fds[1]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  Measure measure{Seconds(start), usage.ru_maxrss};
  if (read(fds[0], listed, sizeof *listed) != sizeof *listed || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "compiling the log failed\n");
    std::exit(2);
  }
  close(fds[0]);
  return measure;
}

// Best wall time of a few runs (the file is in the page cache after the first).
template <typename Run>
Measure Best(int runs, Run run) {
  Measure best{1e30, 0};
  for (int n = 0; n < runs; ++n) {
    const Measure m = run();
    best.seconds = std::min(best.seconds, m.seconds);
    best.peakKilobytes = std::max(best.peakKilobytes, m.peakKilobytes);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "/tmp/hgearlog-bench/hgeardor.log";
  const long long lines = argc > 2 ? std::atoll(argv[2]) : 10'000'000;
  if (!std::filesystem::exists(path) || CountLines(path) != lines) {
    std::printf("generating %lld lines in %s\n", lines, path.c_str());
    Generate(path, lines);
  }
  const double megabytes = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  std::printf("door log: %s, %lld lines, %.0f MB\n", path.c_str(), lines, megabytes);

  constexpr int kRuns = 5;
  RunCommand({"wc", "-l", path});  // warms the page cache
  const Measure wc = Best(kRuns, [&] { return RunCommand({"wc", "-l", path}); });
  const Measure awk = Best(kRuns, [&] {
    return RunCommand({"awk", "$1 != \"I\" { m[$1] += $2 } END { for (d in m) print d, m[d] }", path});
  });
  long long listed = 0;
  const Measure ours = Best(kRuns, [&] { return RunReporterCore(path, &listed); });

  std::printf("%-28s %9s %12s\n", "", "seconds", "peak RSS kB");
  // (A spawned command's figure would be this program's own: the kernel
  // carries the peak over from before the exec, so none is shown for them.)
  std::printf("%-28s %9.3f %12s\n", "wc -l", wc.seconds, "-");
  std::printf("%-28s %9.3f %12s\n", "awk (minutes per door)", awk.seconds, "-");
  std::printf("%-28s %9.3f %12ld   (%lld doors listed)\n", "CompileDoorLog + RankDoors", ours.seconds,
              ours.peakKilobytes, listed);
  const double vsWc = ours.seconds / wc.seconds;
  const double vsAwk = awk.seconds / ours.seconds;
  const bool wcOk = vsWc <= 2.0, awkOk = vsAwk >= 5.0, rssOk = ours.peakKilobytes < 16 * 1024;
  std::printf("time / wc -l: %.2fx (target at most 2x) %s\n", vsWc, wcOk ? "ok" : "MISSED");
  std::printf("awk / time:   %.1fx (target at least 5x) %s\n", vsAwk, awkOk ? "ok" : "MISSED");
  std::printf("peak RSS:     %.1f MB (target under 16 MB) %s\n", ours.peakKilobytes / 1024.0,
              rssOk ? "ok" : "MISSED");
  return 0;
}
