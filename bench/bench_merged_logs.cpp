// The built hgearlog merging three nodes' door logs (10,000,000 lines in
// all, or LINES) against reading each of them alone one after the other,
// whole processes each time (A B A B ...); the medians and the ratio.
//
//   bench_merged_logs [board directory] [lines]
//
// The board (default /tmp/hgearlog-bench-merge) holds GT/GT.CNF,
// GT/GTDDIR.BBS of 200 doors and the logs GT/node1.log to node3.log, made
// when missing: each node's door starts and logouts at times that go up, the
// nodes' times interleaved, as a board of three nodes writes them.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "process_timing.h"

namespace {

void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

void Generate(const std::string& path, int node, long long lines) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) {
    std::perror(path.c_str());
    std::exit(2);
  }
  std::vector<char> buffer(1 << 20);
  std::setvbuf(out, buffer.data(), _IOFBF, buffer.size());
  std::uint32_t state = 0x9E3779B9u * static_cast<std::uint32_t>(node);
  auto random = [&state] { return state = state * 1664525u + 1013904223u, state >> 8; };
  long long second = node * 7;
  for (long long written = 0; written < lines; written += 2) {
    second += 1 + random() % 40;
    const long long day = second / 86400;
    const int month = 1 + static_cast<int>(day / 28 % 12), dayOfMonth = 1 + static_cast<int>(day % 28);
    const int year = 1991 + static_cast<int>(day / 336);
    const int hour = static_cast<int>(second / 3600 % 24), minute = static_cast<int>(second / 60 % 60);
    const int door = 1 + static_cast<int>(random() % 200), minutes = 1 + static_cast<int>(random() % 90);
    std::fprintf(out, "I I %d %d %d %d %d %d %d CALLER %u M\r\n", month, dayOfMonth, year,
                 static_cast<int>(day % 7), hour, minute, static_cast<int>(second % 60), random() % 500);
    if (written + 1 < lines)
      std::fprintf(out, "%d %d %d %d %d %d %d %d %d CALLER %u M\r\n", door, minutes, month, dayOfMonth, year,
                   static_cast<int>(day % 7), hour, minute, static_cast<int>(second % 60), random() % 500);
  }
  if (std::fclose(out) != 0) {
    std::perror(path.c_str());
    std::exit(2);
  }
}

}  // namespace

int main(int argc, char** argv) {
  process_timing::RunPeakHelperIfAsked(argc, argv);
  namespace fs = std::filesystem;
  const fs::path board = argc > 1 ? fs::path(argv[1]) : fs::path("/tmp/hgearlog-bench-merge");
  const long long lines = argc > 2 ? std::atoll(argv[2]) : 10'000'000;
  const fs::path gt = board / "GT";
  fs::create_directories(gt / "BULL");
  WriteText(gt / "GT.CNF", "DD " + (gt / "BULL").string() + "\r\n");
  std::string doors;
  for (int door = 1; door <= 200; ++door) doors += "GAME" + std::to_string(door) + " [Door_" + std::to_string(door) + "]\r\n";
  WriteText(gt / "GTDDIR.BBS", doors);
  const std::string stamp = (gt / ("lines-" + std::to_string(lines))).string();
  std::vector<std::string> logs;
  for (int node = 1; node <= 3; ++node) logs.push_back((gt / ("node" + std::to_string(node) + ".log")).string());
  if (!fs::exists(stamp)) {
    std::printf("generating %lld lines in %s/node1.log to node3.log\n", lines, gt.string().c_str());
    for (int node = 1; node <= 3; ++node) Generate(logs[static_cast<std::size_t>(node - 1)], node, lines / 3);
    WriteText(stamp, "");
  }

  const std::string hgearlog = (fs::path(argv[0]).parent_path() / "hgearlog").string();
  const std::vector<std::string> env = {"GTPATH=" + gt.string(), "TERM=dumb", "PATH=/usr/bin:/bin"};
  std::vector<std::string> merge = {hgearlog, "100"};
  for (const std::string& log : logs) merge.insert(merge.end(), {"--log", log});
  std::vector<std::string> mergeJson = merge;
  mergeJson.insert(mergeJson.end(), {"--json", (board / "doors.json").string()});
  std::vector<process_timing::Command> commands = {{merge, env}, {mergeJson, env}};
  for (const std::string& log : logs) commands.push_back({{hgearlog, "100", "--log", log}, env});
  for (const std::string& log : logs)
    commands.push_back({{hgearlog, "100", "--log", log, "--json", (board / "one.json").string()}, env});

  constexpr int kRounds = 7;
  const std::vector<double> seconds = process_timing::MedianSeconds(commands, kRounds);
  const double alone = seconds[2] + seconds[3] + seconds[4];
  const double aloneJson = seconds[5] + seconds[6] + seconds[7];
  std::printf("%-46s %10s\n", "", "median ms");
  std::printf("%-46s %10.1f\n", "hgearlog 100, three logs merged", seconds[0] * 1e3);
  std::printf("%-46s %10.1f\n", "hgearlog 100 --json, three logs merged", seconds[1] * 1e3);
  std::printf("%-46s %10.1f\n", "hgearlog 100, each log alone, summed", alone * 1e3);
  std::printf("%-46s %10.1f\n", "hgearlog 100 --json, each log alone, summed", aloneJson * 1e3);
  process_timing::ReportTarget("merged logs, merge / each alone", seconds[0] / alone, "x", "at most", 1.0);
  process_timing::ReportTarget("merged logs with --json, merge / each alone", seconds[1] / aloneJson, "x",
                               "at most", 1.0);
  return 0;
}
