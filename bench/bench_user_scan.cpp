// The user base lookup on a large USER.CTL with the caller in the last record,
// as whole processes of the built hgears side by side with `cat` (A B A B
// ...): a door start that scans the whole file against `cat USER.CTL`, and a
// door start through the name index against `cat GT.CNF`; the scan loop on
// its own against `cat` for comparison; the door starts' peak resident memory.
//
//   bench_user_scan [records] [directory]   (default 1000000, $TMPDIR or /tmp)

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/user_record_codec.h"
#include "board/user_record_reader.h"
#include "doorif/caller/user_base.h"
#include "platform/host/file_system.h"
#include "process_timing.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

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

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

}  // namespace

int main(int argc, char** argv) {
  process_timing::RunPeakHelperIfAsked(argc, argv);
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

  // The quick door start takes a couple of milliseconds, where the machine's
  // other work weighs more: it gets more rounds.
  constexpr int kRounds = 31;
  constexpr int kQuickRounds = 301;
  const process_timing::Command catUserBase{{"cat", userBase}, {}};
  const process_timing::Command catGtCnf{{"cat", (gt / "GT.CNF").string()}, {}};
  const std::string hgears = (fs::path(argv[0]).parent_path() / "hgears").string();
  const std::vector<std::string> env = {"GTPATH=" + gt.string(), "TERM=dumb", "PATH=/usr/bin:/bin"};
  const process_timing::Command doorStart{{hgears, "DRWY", (dir / "DOOR").string()}, env};
  const auto forgetIndex = [&] {
    WriteText(gt / "hgears.ndx", std::string(4, '\0'));
  };  // no index: the full scan

  // The scan loop alone, in this process, beside cat.
  platform::FileSystem files(platform::DriveMap{}, dir.string());
  process_timing::Run(catUserBase);  // the file in the page cache
  std::vector<double> catTimes, scanTimes;
  long found = 0;
  for (int round = 0; round < kRounds; ++round) {
    catTimes.push_back(process_timing::Run(catUserBase).seconds);
    scanTimes.push_back(ScanSeconds(files, userBase, found));
  }
  const double catLoop = process_timing::Median(catTimes),
               scanLoop = process_timing::Median(scanTimes);

  // Whole door starts scanning the whole file, beside cat of it.
  forgetIndex();
  const std::vector<double> full =
      process_timing::MedianSeconds({catUserBase, doorStart}, kRounds, forgetIndex);
  forgetIndex();
  const long fullPeak = process_timing::PeakKilobytes(doorStart);
  // The last run found the caller and kept its record in the name index.
  const std::vector<double> quick = process_timing::MedianSeconds({catGtCnf, doorStart}, kQuickRounds);
  const long quickPeak = process_timing::PeakKilobytes(doorStart);

  std::printf("%-36s %9s\n", "", "median ms");
  std::printf("%-36s %9.1f\n", "cat USER.CTL", full[0] * 1e3);
  std::printf("%-36s %9.1f   (found at %ld; beside cat %.1f ms)\n", "scan loop in this process",
              scanLoop * 1e3, found, catLoop * 1e3);
  std::printf("%-36s %9.1f   peak RSS %.1f MB\n", "hgears door start, full scan", full[1] * 1e3,
              static_cast<double>(fullPeak) / 1024.0);
  std::printf("%-36s %9.1f\n", "cat GT.CNF", quick[0] * 1e3);
  std::printf("%-36s %9.1f   peak RSS %.1f MB\n", "hgears door start, name index", quick[1] * 1e3,
              static_cast<double>(quickPeak) / 1024.0);
  process_timing::ReportTarget("user base, full-scan door start / cat USER.CTL", full[1] / full[0],
                               "x", "at most", 1.25);
  process_timing::ReportTarget("user base, full-scan door start peak RSS",
                               static_cast<double>(fullPeak) / 1024.0, " MB", "under", 16);
  process_timing::ReportTarget("door start, name index / cat GT.CNF", quick[1] / quick[0], "x",
                               "at most", 2.5);
  fs::remove_all(dir);
  return 0;
}
