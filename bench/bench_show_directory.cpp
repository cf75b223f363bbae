// hgears --show on a large directory, as a whole process of the built
// hgears: a directory of bulletins (most empty, as a board that rotates
// them leaves them, the rest one short line) at two sizes, a quarter and the
// whole, so that the time can be seen to grow in proportion to the files.
//
//   bench_show_directory [files] [directory]   (default 30000, $TMPDIR or /tmp)

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "process_timing.h"

namespace {

namespace fs = std::filesystem;

void MakeDirectory(const fs::path& directory, long files) {
  fs::create_directories(directory);
  for (long n = 1; n <= files; ++n) {
    // Plain and ANSI bulletins by turns; every tenth holds a line.
    const std::string name = std::to_string(n) + (n % 2 == 0 ? ".CBS" : "");
    std::ofstream out(directory / name, std::ios::binary | std::ios::trunc);
    if (n % 10 == 0) out << "Top door: LORD   120 minutes\r\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  process_timing::RunPeakHelperIfAsked(argc, argv);
  const long files = argc > 1 ? std::atol(argv[1]) : 30000;
  const char* tmp = std::getenv("TMPDIR");
  const fs::path base = argc > 2 ? fs::path(argv[2]) : fs::path(tmp != nullptr ? tmp : "/tmp");
  const fs::path root = base / ("bench_show_directory." + std::to_string(getpid()));
  const std::string hgears = (fs::path(argv[0]).parent_path() / "hgears").string();
  MakeDirectory(root / "quarter", files / 4);
  MakeDirectory(root / "whole", files);
  const auto seconds = process_timing::MedianSeconds(
      {{{hgears, "--show", (root / "quarter").string()}, {}}, {{hgears, "--show", (root / "whole").string()}, {}}}, 5);
  fs::remove_all(root);
  std::printf("hgears --show on %ld files: %.3f s; on %ld files: %.3f s (%.2f times as long for 4 times the files)\n",
              files / 4, seconds[0], files, seconds[1], seconds[0] > 0 ? seconds[1] / seconds[0] : 0.0);
  std::printf("target: --show on %ld files: %.3f s (under 1 s): %s\n", files, seconds[1],
              seconds[1] < 1.0 ? "met" : "NOT met");
  std::printf("target: --show's time for 4 times the files: %.2f times (about 4, in proportion): %s\n",
              seconds[0] > 0 ? seconds[1] / seconds[0] : 0.0,
              seconds[0] > 0 && seconds[1] / seconds[0] < 5.0 ? "met" : "NOT met");
  return 0;
}
