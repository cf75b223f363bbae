// Reading text files line by line: throughput and peak memory for a log of
// ordinary lines and for a file that is one enormous line. Memory must not
// grow with either.
//
//   bench_line_reader [megabytes]   (default 64)

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/host/file_system.h"

namespace {

// Writes two files of about the same size, one of short lines and one without a line end, and
// reads each through the line reader for speed and peak memory. The peak belongs to the whole
// process and never falls, so the figure printed before reading is the baseline, and growth in
// either read shows as a rise over the figure before it.
long PeakKilobytes() {
  rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void Measure(const char* what, const std::filesystem::path& path) {
  platform::FileSystem files(platform::DriveMap{}, path.parent_path().string());
  auto start = std::chrono::steady_clock::now();
  platform::File file = files.Open(path.string(), platform::OpenMode::kRead);
  platform::LineReader reader(file);
  std::string line;
  std::size_t lines = 0, characters = 0;
  // The one string is reused for each line; only counts are kept, so the loop itself stores no
  // text.
  while (reader.Next(line)) {
    ++lines;
    characters += line.size();
  }
  // The time takes in opening the file as well as reading it.
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double megabytes = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
  std::printf("%-12s %8.1f MB  %10zu lines  %8.1f MB/s  peak RSS %ld KiB\n", what, megabytes, lines,
              megabytes / seconds, PeakKilobytes());
  (void)characters;
}

}  // namespace

int main(int argc, char** argv) {
  long megabytes = argc > 1 ? std::atol(argv[1]) : 64;
  if (megabytes <= 0) megabytes = 64;
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "hgears-bench-lines";
  std::filesystem::create_directories(dir);
  const std::size_t size = static_cast<std::size_t>(megabytes) * 1024 * 1024;
  std::string block(1024 * 1024, 'x');

  {
    // The enclosing block closes the stream, so its buffered bytes are in the file before it is
    // measured.
    std::ofstream out(dir / "LOG.TXT", std::ios::binary);
    std::string line = "21-12-91 14:05:09 GAP DOOR.SYS   JOHN DOE            12 minutes\r\n";
    std::string chunk;
    while (chunk.size() < block.size()) chunk += line;
    // A chunk holds whole lines and slightly overshoots 1 MiB, so the file can end a little above
    // the requested size.
    for (std::size_t written = 0; written < size; written += chunk.size()) out << chunk;
  }
  {
    std::ofstream out(dir / "ONELINE.TXT", std::ios::binary);
    for (std::size_t written = 0; written < size; written += block.size()) out << block;
  }
  std::printf("before reading: peak RSS %ld KiB\n", PeakKilobytes());
  Measure("log lines", dir / "LOG.TXT");
  Measure("one line", dir / "ONELINE.TXT");
  std::filesystem::remove_all(dir);
  return 0;
}
