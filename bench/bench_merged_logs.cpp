// The built hgearlog merging three door logs (10,000,000 lines in all, or
// LINES) against reading each of them alone one after the other, whole
// processes each time (A B A B ...); the medians and the ratios. Two sets:
// three nodes' logs, whose times interleave, and three rotated logs of one
// node, each taking up where the one before ends.
//
//   bench_merged_logs [board directory] [lines]
//
// The board (default /tmp/hgearlog-bench-merge) holds GT/GT.CNF,
// GT/GTDDIR.BBS of 200 doors and the logs GT/node1.log to node3.log and
// GT/rotated1.log to rotated3.log, made when missing: door starts and
// logouts at times that go up.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "process_timing.h"
#include "reporter_board.h"

namespace {

// Writes the log and returns the second after its last record's.
long long Generate(const std::string& path, int node, long long lines, long long second) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) {
    std::perror(path.c_str());
    std::exit(2);
  }
  std::vector<char> buffer(1 << 20);
  std::setvbuf(out, buffer.data(), _IOFBF, buffer.size());
  std::uint32_t state = 0x9E3779B9u * static_cast<std::uint32_t>(node);
  auto random = [&state] { return state = state * 1664525u + 1013904223u, state >> 8; };
  second += node * 7;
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
  return second + 1;
}

struct Timings {
  double merged, mergedJson, alone, aloneJson;
};

// The set merged, with and without --json, and each log alone.
Timings Measure(const std::string& hgearlog, const std::vector<std::string>& env, const std::vector<std::string>& logs,
                const std::string& json) {
  std::vector<std::string> merge = {hgearlog, "100"};
  for (const std::string& log : logs) merge.insert(merge.end(), {"--log", log});
  std::vector<std::string> mergeJson = merge;
  mergeJson.insert(mergeJson.end(), {"--json", json});
  std::vector<process_timing::Command> commands = {{merge, env}, {mergeJson, env}};
  for (const std::string& log : logs) commands.push_back({{hgearlog, "100", "--log", log}, env});
  for (const std::string& log : logs) commands.push_back({{hgearlog, "100", "--log", log, "--json", json}, env});
  constexpr int kRounds = 7;
  const std::vector<double> seconds = process_timing::MedianSeconds(commands, kRounds);
  return {seconds[0], seconds[1], seconds[2] + seconds[3] + seconds[4], seconds[5] + seconds[6] + seconds[7]};
}

void Report(const char* set, const Timings& t) {
  std::printf("%s:\n", set);
  std::printf("  %-44s %10.1f ms\n", "hgearlog 100, merged", t.merged * 1e3);
  std::printf("  %-44s %10.1f ms\n", "hgearlog 100 --json, merged", t.mergedJson * 1e3);
  std::printf("  %-44s %10.1f ms\n", "hgearlog 100, each log alone, summed", t.alone * 1e3);
  std::printf("  %-44s %10.1f ms\n", "hgearlog 100 --json, each log alone, summed", t.aloneJson * 1e3);
}

}  // namespace

int main(int argc, char** argv) {
  process_timing::RunPeakHelperIfAsked(argc, argv);
  namespace fs = std::filesystem;
  const fs::path board = argc > 1 ? fs::path(argv[1]) : fs::path("/tmp/hgearlog-bench-merge");
  const long long lines = argc > 2 ? std::atoll(argv[2]) : 10'000'000;
  const fs::path gt = reporter_board::Make(board);
  const std::string stamp = (gt / ("lines-" + std::to_string(lines))).string();
  std::vector<std::string> nodes, rotated;
  for (int n = 1; n <= 3; ++n) {
    nodes.push_back((gt / ("node" + std::to_string(n) + ".log")).string());
    rotated.push_back((gt / ("rotated" + std::to_string(n) + ".log")).string());
  }
  if (!fs::exists(stamp)) {
    std::printf("generating %lld lines in each set in %s\n", lines, gt.string().c_str());
    long long next = 0;
    for (int n = 1; n <= 3; ++n) {
      Generate(nodes[static_cast<std::size_t>(n - 1)], n, lines / 3, 0);
      next = Generate(rotated[static_cast<std::size_t>(n - 1)], 1, lines / 3, next);
    }
    reporter_board::WriteText(stamp, "");
  }

  const std::string hgearlog = (fs::path(argv[0]).parent_path() / "hgearlog").string();
  const std::vector<std::string> env = {"GTPATH=" + gt.string(), "TERM=dumb", "PATH=/usr/bin:/bin"};
  const std::string json = (board / "doors.json").string();
  const Timings ofNodes = Measure(hgearlog, env, nodes, json);
  const Timings ofRotated = Measure(hgearlog, env, rotated, json);
  Report("three nodes' logs", ofNodes);
  Report("three rotated logs", ofRotated);
  process_timing::ReportTarget("rotated logs merged / each alone", ofRotated.merged / ofRotated.alone, "x", "at most", 1.0);
  process_timing::ReportTarget("rotated logs with --json merged / each alone", ofRotated.mergedJson / ofRotated.aloneJson,
                               "x", "at most", 1.0);
  process_timing::ReportTarget("nodes' logs merged / each alone", ofNodes.merged / ofNodes.alone, "x", "at most", 1.0);
  process_timing::ReportTarget("nodes' logs with --json merged / each alone", ofNodes.mergedJson / ofNodes.aloneJson,
                               "x", "at most", 1.0);
  return 0;
}
