// The user base lookup on a large USER.CTL with the caller in the last record:
// the scan on its own against `cat` of the same file, then whole door starts of
// the built hgears (full scan, and the quick try through the name index) with
// their peak resident memory.
//
//   bench_user_scan [records] [directory]   (default 1000000, $TMPDIR or /tmp)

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

#include "doorif/caller/user_base.h"
#include "doorif/caller/user_record.h"
#include "doorif/caller/user_record_reader.h"
#include "platform/file_system.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Child {
  double seconds = 0;
  long maxRssKb = 0;
  int exitCode = -1;
};

Child Spawn(const std::vector<std::string>& command, const std::vector<std::string>& environment) {
  std::vector<char*> argv, envp;
  std::vector<std::string> args = command, env = environment;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  for (auto& var : env) envp.push_back(var.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t pid = -1;
  Child child;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) return child;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  child.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  child.maxRssKb = usage.ru_maxrss;
  child.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  posix_spawn_file_actions_destroy(&actions);
  return child;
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

// The lookup's scan loop: records in blocks, the name match on each.
double ScanSeconds(const platform::FileSystem& files, const std::string& path, long& found) {
  const auto start = Clock::now();
  platform::File file = files.Open(path, platform::OpenMode::kRead);
  hgears::UserRecordReader records(file);
  long count = 0;
  found = 0;
  while (const std::uint8_t* record = records.Next()) {
    ++count;
    if (hgears::MatchName("JOHN DOE", record) == hgears::NameMatch::kWhole) {
      found = count;
      break;
    }
  }
  file.Close();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

}  // namespace

int main(int argc, char** argv) {
  const long records = argc > 1 ? std::max(1L, std::atol(argv[1])) : 1000000;
  const char* tmp = std::getenv("TMPDIR");
  const fs::path base = argc > 2 ? fs::path(argv[2]) : fs::path(tmp != nullptr ? tmp : "/tmp");
  const fs::path dir = base / ("bench_user_scan." + std::to_string(getpid()));
  const fs::path gt = dir / "GT";
  fs::create_directories(gt);
  fs::create_directories(dir / "DOOR");
  const std::string userBase = (gt / "USER.CTL").string();
  WriteUserBase(userBase, records);
  WriteText(gt / "GT.CNF", "CM 2\r\nLN 0\r\nHF 14\r\nOF 3\r\nWR 9\r\nWF 11\r\nCF 1\r\nWU 10\r\n");
  WriteText(gt / "GTUSER.BBS", "M JOHN DOE PASSWORD LOCAL NG X 60 120 14:00\r\n");
  const double megabytes = static_cast<double>(fs::file_size(userBase)) / (1024.0 * 1024.0);
  std::printf("USER.CTL: %ld records, %.1f MB, caller in the last record\n", records, megabytes);

  platform::FileSystem files(platform::DriveMap{}, dir.string());
  const std::vector<std::string> noEnv;
  Spawn({"cat", userBase}, noEnv);  // the file in the page cache for both

  constexpr int kRounds = 7;
  std::vector<double> catTimes, scanTimes;
  long found = 0;
  for (int round = 0; round < kRounds; ++round) {
    Child cat = Spawn({"cat", userBase}, noEnv);
    catTimes.push_back(cat.seconds);
    scanTimes.push_back(ScanSeconds(files, userBase, found));
  }
  const double catSeconds = Median(catTimes), scanSeconds = Median(scanTimes);
  std::printf("cat USER.CTL           %8.1f ms  (median of %d)\n", catSeconds * 1e3, kRounds);
  std::printf("scan (found at %ld)  %8.1f ms  %.2fx cat  (target 1.5x)\n", found, scanSeconds * 1e3,
              scanSeconds / catSeconds);

  const std::string hgears = (fs::path(argv[0]).parent_path() / "hgears").string();
  const std::vector<std::string> env = {"GTPATH=" + gt.string(), "TERM=dumb", "PATH=/usr/bin:/bin"};
  std::vector<double> fullTimes;
  long fullRss = 0;
  for (int round = 0; round < kRounds; ++round) {
    WriteText(gt / "hgears.ndx", std::string(4, '\0'));  // no index: the full scan
    Child start = Spawn({hgears, "DRWY", (dir / "DOOR").string()}, env);
    if (start.exitCode != 0) {
      std::printf("hgears door start failed (exit code %d)\n", start.exitCode);
      return 1;
    }
    fullTimes.push_back(start.seconds);
    fullRss = std::max(fullRss, start.maxRssKb);
  }
  std::vector<double> quickTimes;
  long quickRss = 0;
  for (int round = 0; round < kRounds; ++round) {  // the index now points at the caller
    Child start = Spawn({hgears, "DRWY", (dir / "DOOR").string()}, env);
    quickTimes.push_back(start.seconds);
    quickRss = std::max(quickRss, start.maxRssKb);
  }
  std::printf("hgears door start, full scan    %8.1f ms  %.2fx cat  peak RSS %6.1f MB  (target < 16 MB)\n",
              Median(fullTimes) * 1e3, Median(fullTimes) / catSeconds, static_cast<double>(fullRss) / 1024.0);
  std::printf("hgears door start, quick index  %8.1f ms  peak RSS %6.1f MB\n", Median(quickTimes) * 1e3,
              static_cast<double>(quickRss) / 1024.0);
  fs::remove_all(dir);
  return 0;
}
