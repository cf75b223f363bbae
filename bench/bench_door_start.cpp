// Whole door starts of the built hgears against `cat` processes, side by side
// (A B A B ...), on a board whose USER.CTL holds the caller in its last
// record:
//   - the full scan (no name index) against `cat USER.CTL`, target 1.25x;
//   - the quick try through the name index against `cat GT.CNF`, target 2.5x;
// with the peak resident memory of the door starts (target under 16 MB; as
// the kernel counts it for a spawned child, which takes in the few MB of this
// program too).
//
//   bench_door_start [records] [directory] [quick rounds] [hgears]
//   (default 1000000 records, $TMPDIR or /tmp, 301 rounds, the hgears beside
//   this program; the full scan takes a tenth of the rounds)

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

#include "doorif/caller/user_record.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Child {
  double seconds = 0;
  long maxRssKb = 0;
  int exitCode = -1;
};

// Runs the command with standard output and error on /dev/null (not a
// terminal, as behind a board's front end) and times it as a whole process.
Child Spawn(std::vector<std::string> args, std::vector<std::string> env) {
  std::vector<char*> argv, envp;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  for (auto& var : env) envp.push_back(var.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  Child child;
  pid_t pid = -1;
  const auto start = Clock::now();
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    child.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    child.maxRssKb = usage.ru_maxrss;
    child.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

void WriteUserBase(const fs::path& path, long records) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::vector<char> block;
  for (long n = 1; n <= records; ++n) {
    hgears::UserRecord user;
    user.name = n == records ? "JOHN DOE" : "USER " + std::to_string(n);
    user.city = "ANYTOWN, USA";
    user.phone = "5551234567";
    user.lastCallDate = "12/20/91";
    const auto record = hgears::EncodeUserRecord(user);
    block.insert(block.end(), record.begin(), record.end());
    if (block.size() >= (1u << 20) || n == records) {
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
      block.clear();
    }
  }
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Pairing {
  double baseline = 0;  // median seconds of the cat
  double doorStart = 0;
  long peakRssKb = 0;
  bool failed = false;
};

// `rounds` of the cat then the door start; `beforeStart` runs untimed.
template <typename Prepare>
Pairing Alternate(int rounds, const std::vector<std::string>& cat, const std::vector<std::string>& door,
                  const std::vector<std::string>& env, Prepare beforeStart) {
  std::vector<double> cats, starts;
  Pairing pairing;
  for (int round = 0; round < rounds; ++round) {
    cats.push_back(Spawn(cat, {}).seconds);
    beforeStart();
    const Child start = Spawn(door, env);
    if (start.exitCode != 0) {
      std::printf("hgears door start failed (exit code %d)\n", start.exitCode);
      pairing.failed = true;
      return pairing;
    }
    starts.push_back(start.seconds);
    pairing.peakRssKb = std::max(pairing.peakRssKb, start.maxRssKb);
  }
  pairing.baseline = Median(cats);
  pairing.doorStart = Median(starts);
  return pairing;
}

bool Report(const char* what, const char* baseline, const Pairing& pairing, double target) {
  const double ratio = pairing.doorStart / pairing.baseline;
  const bool met = ratio <= target;
  std::printf("%-34s %8.2f ms   %-14s %8.2f ms   %5.2fx (target %.2fx: %s)   peak RSS %5.1f MB (target < 16 MB: %s)\n",
              what, pairing.doorStart * 1e3, baseline, pairing.baseline * 1e3, ratio, target,
              met ? "met" : "NOT met", static_cast<double>(pairing.peakRssKb) / 1024.0,
              pairing.peakRssKb < 16 * 1024 ? "met" : "NOT met");
  return met && pairing.peakRssKb < 16 * 1024;
}

}  // namespace

int main(int argc, char** argv) {
  const long records = argc > 1 ? std::max(1L, std::atol(argv[1])) : 1000000;
  const char* tmp = std::getenv("TMPDIR");
  const fs::path base = argc > 2 ? fs::path(argv[2]) : fs::path(tmp != nullptr ? tmp : "/tmp");
  const int quickRounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 301;
  const int fullRounds = std::max(1, quickRounds / 10) | 1;

  const fs::path dir = base / ("bench_door_start." + std::to_string(getpid()));
  const fs::path gt = dir / "GT", door = dir / "DOOR";
  fs::create_directories(gt);
  fs::create_directories(door);
  const std::string userBase = (gt / "USER.CTL").string(), gtCnf = (gt / "GT.CNF").string();
  WriteUserBase(userBase, records);
  WriteText(gtCnf, "CM 2\r\nLN 0\r\nHF 14\r\nOF 3\r\nWR 9\r\nWF 11\r\nCF 1\r\nWU 10\r\n");
  WriteText(gt / "GTUSER.BBS", "M JOHN DOE PASSWORD LOCAL NG X 60 120 14:00\r\n");
  std::printf("USER.CTL: %ld records, %.1f MB, caller in the last record; %ld cores\n", records,
              static_cast<double>(fs::file_size(userBase)) / 1e6, sysconf(_SC_NPROCESSORS_ONLN));

  const std::string hgears = argc > 4 ? std::string(argv[4]) : (fs::path(argv[0]).parent_path() / "hgears").string();
  const std::vector<std::string> env = {"GTPATH=" + gt.string(), "TERM=dumb", "PATH=/usr/bin:/bin"};
  const std::vector<std::string> doorStart = {hgears, "DRWY", door.string()};
  Spawn({"cat", userBase}, {});  // the user base in the page cache
  Spawn(doorStart, env);         // the board's own files made once

  const Pairing full = Alternate(fullRounds, {"cat", userBase}, doorStart, env, [&] {
    WriteText(gt / "hgears.ndx", std::string(4, '\0'));  // no index: the full scan
  });
  if (full.failed) return 1;
  Spawn(doorStart, env);  // the index points at the caller again
  const Pairing quick = Alternate(quickRounds, {"cat", gtCnf}, doorStart, env, [] {});
  if (quick.failed) return 1;

  std::printf("medians of %d and %d rounds, each cat and door start in turn\n", fullRounds, quickRounds);
  const bool fullMet = Report("door start, full scan", "cat USER.CTL", full, 1.25);
  const bool quickMet = Report("door start, quick index", "cat GT.CNF", quick, 2.5);
  std::printf("%s\n", fullMet && quickMet ? "all targets met" : "a target is NOT met");
  fs::remove_all(dir);
  return 0;
}
