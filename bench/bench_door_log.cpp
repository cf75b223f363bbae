// The built hgearlog compiling and ranking a large door log into its
// bulletins, as a whole process, against `wc -l` and an awk one-liner that
// sums the minutes per door, on the same file in the same run (A B A B ...);
// the median of each and the reporter's peak resident memory.
//
//   bench_door_log [board directory] [lines]
//
// The board (default /tmp/hgearlog-bench) holds GT/GT.CNF, GT/GTDDIR.BBS of
// 200 doors and the log GT/hgeardor.log (10,000,000 lines), which is
// generated when missing or of another line count: door starts and logouts
// over 200 doors, with the odd start that never logged out.

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "process_timing.h"
#include "reporter_board.h"

namespace {

// A fixed non-zero seed makes each run draw the same sequence, so the same line count gives the
// same log. The state must not be zero: the shifts and XORs below would then return zero for good.
std::uint64_t state = 0x2545F4914F6CDD1DULL;
std::uint32_t Random() {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return static_cast<std::uint32_t>(state >> 11);
}

// Each pass writes a door start and, about 19 times in 20, the logout that matches it, until
// exactly `lines` lines are out. An existing log is overwritten, and a file that cannot be opened
// ends the program with code 2.
void Generate(const std::string& path, long long lines) {
  static const char* const kFirst[] = {"JOHN", "JANE", "BOB", "ALICE", "MARY", "PETER", "SUE",
                                       "TOM",  "ANN",  "JIM", "KAREN", "LOU",  "DAVE",  "EVE"};
  static const char* const kLast[] = {"DOE",          "ROE",    "SMITH",  "JONES",
                                      "VAN DER BERG", "O'HARA", "MILLER", "BROWN",
                                      "DE LA CRUZ",   "KING",   "WU",     "LEE"};
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) {
    std::perror(path.c_str());
    std::exit(2);
  }
  std::vector<char> buffer(1 << 20);
  // The stream uses this buffer until it is closed, so the vector must outlive the fclose below,
  // and setvbuf has to come before the first write.
  std::setvbuf(out, buffer.data(), _IOFBF, buffer.size());
  int month = 3, day = 16, year = 1991, weekday = 6;
  long long written = 0;
  char line[160];
  while (written < lines) {
    // The date moves on in about one pass of 400. Months stop at day 28, which every month has:
    // 3/28 is followed by 4/1, and 12/28 by 1/1 of the next year.
    if (Random() % 400 == 0 && ++day > 28) {
      day = 1;
      if (++month > 12) month = 1, ++year;
    }
    weekday = (weekday + (Random() % 97 == 0)) % 7;
    const int hour = static_cast<int>(Random() % 24), minute = static_cast<int>(Random() % 60);
    const char* first = kFirst[Random() % 14];
    const char* last = kLast[Random() % 12];
    const char mark = static_cast<char>('A' + Random() % 26);
    // The lower of two draws favours low door numbers, so the doors differ clearly in use: door 1
    // comes up in about 1% of passes, door 200 only when both draws are 199, once in 40,000.
    const int door = 1 + static_cast<int>(std::min(Random() % 200, Random() % 200));
    const int minutes = 1 + static_cast<int>(Random() % 90);
    int n =
        std::snprintf(line, sizeof line, "I I %d %d %d %d %d %d %d %s %s %c\r\n", month, day, year,
                      weekday, hour, minute, static_cast<int>(Random() % 60), first, last, mark);
    std::fwrite(line, 1, static_cast<std::size_t>(n), out);
    // The count can be reached on a start line. Without this check a logout would follow and the
    // file would have one line too many, so main would generate it again on the next run.
    if (++written == lines) break;
    if (Random() % 20 == 0) continue;  // a caller who dropped inside the door
    // The logout repeats the name and mark of its start and puts the door and minutes first, where
    // the awk command looks for them. The hour wraps, so a start at 23 logs out at 0 under the
    // same date.
    n = std::snprintf(line, sizeof line, "%d %d %d %d %d %d %d %d %d %s %s %c\r\n", door, minutes,
                      month, day, year, weekday, (hour + 1) % 24, minute,
                      static_cast<int>(Random() % 60), first, last, mark);
    std::fwrite(line, 1, static_cast<std::size_t>(n), out);
    ++written;
  }
  // Closing writes out what is still buffered, so a full disk may only show up here.
  if (std::fclose(out) != 0) {
    std::perror(path.c_str());
    std::exit(2);
  }
}

// Counts newline bytes, as `wc -l` does, so a last line without one is not counted. A file that
// cannot be opened gives 0.
long long CountLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> block(1 << 20);
  long long count = 0;
  // The last, shorter block makes read fail although it delivered bytes; gcount keeps that block
  // in the count, and the next read, with nothing left, ends the loop.
  while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
    count += std::count(block.data(), block.data() + in.gcount(), '\n');
  }
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  process_timing::RunPeakHelperIfAsked(argc, argv);
  namespace fs = std::filesystem;
  const fs::path board = argc > 1 ? fs::path(argv[1]) : fs::path("/tmp/hgearlog-bench");
  const long long lines = argc > 2 ? std::atoll(argv[2]) : 10'000'000;
  const fs::path gt = reporter_board::Make(board);
  const std::string log = (gt / "hgeardor.log").string();
  if (!fs::exists(log) || CountLines(log) != lines) {
    std::printf("generating %lld lines in %s\n", lines, log.c_str());
    Generate(log, lines);
  }
  std::printf("door log: %s, %lld lines, %.0f MB\n", log.c_str(), lines,
              static_cast<double>(fs::file_size(log)) / 1e6);

  const std::string hgearlog = (fs::path(argv[0]).parent_path() / "hgearlog").string();
  std::vector<std::string> env = {"GTPATH=" + gt.string(), "TERM=dumb", "PATH=/usr/bin:/bin"};
  const process_timing::Command wc{{"wc", "-l", log}, {}};
  const process_timing::Command reporter{{hgearlog, "100"}, env};
  const process_timing::Command awk{
      {"awk", "$1 != \"I\" { m[$1] += $2 } END { for (d in m) print d, m[d] }", log}, {}};

  // The awk run takes seconds, so it has rounds of its own, fewer of them.
  constexpr int kRounds = 15, kAwkRounds = 5;
  const std::vector<double> quick = process_timing::MedianSeconds({wc, reporter}, kRounds);
  const std::vector<double> slow = process_timing::MedianSeconds({reporter, awk}, kAwkRounds);
  const long peak = process_timing::PeakKilobytes(reporter);

  std::printf("%-34s %10s\n", "", "median ms");
  std::printf("%-34s %10.1f   (%d rounds)\n", "wc -l", quick[0] * 1e3, kRounds);
  std::printf("%-34s %10.1f   (%d rounds with wc -l)\n", "hgearlog 100 (compile, rank, write)",
              quick[1] * 1e3, kRounds);
  std::printf("%-34s %10.1f   (%d rounds with awk)\n", "hgearlog 100", slow[0] * 1e3, kAwkRounds);
  std::printf("%-34s %10.1f   (%d rounds)\n", "awk (minutes per door)", slow[1] * 1e3, kAwkRounds);
  cpu_set_t usable;
  const int cores = sched_getaffinity(0, sizeof usable, &usable) == 0 ? CPU_COUNT(&usable) : 0;
  std::printf("hgearlog peak RSS %.1f MB; %d cores to run on of %u\n",
              static_cast<double>(peak) / 1024.0, cores, std::thread::hardware_concurrency());
  process_timing::ReportTarget("door log, hgearlog / wc -l", quick[1] / quick[0], "x", "at most",
                               1.5);
  process_timing::ReportTarget("door log, awk / hgearlog", slow[1] / slow[0], "x", "at least", 20);
  process_timing::ReportTarget("door log, hgearlog peak RSS", static_cast<double>(peak) / 1024.0,
                               " MB", "under", 16);
  return 0;
}
