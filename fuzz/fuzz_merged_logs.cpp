// Door logs of any content, merged: the input's first byte says where it is
// cut into two logs; the first is read gzip-compressed, the second as its
// bytes are (so damaged gzip streams reach the reader too). Never a crash or
// a hang; a damaged stream is DamagedLog. One log merged with itself counts
// each record once, giving what the log alone gives; the logs read side by
// side give every figure the merge gives, and the bulletins' reading its
// totals.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "logrep/merged_logs.h"
#include "support/gzipped.h"

namespace {

using testing_support::Gzipped;

platform::File MemoryFile(const std::string& bytes) {
  int fd = memfd_create("hgeardor.log", 0);
  if (fd < 0) __builtin_trap();
  if (!bytes.empty() && write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) __builtin_trap();
  lseek(fd, 0, SEEK_SET);
  return platform::File(fd, "HGEARDOR.LOG");
}

enum class Reading { kMerge, kFigures, kTotals };

bool Merge(const std::vector<std::string>& logs, std::size_t blockSize, hgearlog::LogFigures& figures,
           Reading reading = Reading::kMerge) {
  std::vector<hgearlog::LogSource> sources;
  for (const std::string& log : logs) sources.emplace_back(MemoryFile(log));
  try {
    figures = reading == Reading::kFigures  ? hgearlog::ReadDoorLogFigures(sources, blockSize)
              : reading == Reading::kTotals ? hgearlog::ReadDoorLogTotals(sources, blockSize)
                                            : hgearlog::MergeDoorLogs(sources, blockSize);
    return true;
  } catch (const hgearlog::DamagedLog&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t cut = data[0] % (rest.size() + 1);
  const std::string first = rest.substr(0, cut), second = rest.substr(cut);
  // Mostly small blocks, for many block edges; now and then the usual
  // block, in which the quick reading's windows take the lines.
  const std::size_t blockSize = data[0] % 64 < 61 ? 1 + data[0] % 61 : 256 * 1024;
  hgearlog::LogFigures both, alone, twice;
  Merge({Gzipped(first), second}, blockSize, both);
  if (Merge({second}, blockSize, alone) && Merge({second, second}, blockSize + 3, twice)) {
    if (twice.minutes != alone.minutes || twice.opens != alone.opens || twice.fromDate != alone.fromDate)
      __builtin_trap();
  }
  hgearlog::LogFigures merged, read, totals;
  const std::vector<std::string> three = {first, second, second.substr(second.size() / 2)};
  if (Merge(three, blockSize, merged) && Merge(three, blockSize, totals, Reading::kTotals)) {
    if (totals.minutes != merged.minutes || totals.opens != merged.opens || totals.lineCount != merged.lineCount ||
        totals.repeated != merged.repeated || totals.fromDate != merged.fromDate)
      __builtin_trap();
  }
  if (Merge(three, blockSize, merged) && Merge(three, blockSize, read, Reading::kFigures)) {
    if (read.minutes != merged.minutes || read.opens != merged.opens || read.lineCount != merged.lineCount ||
        read.repeated != merged.repeated || read.fromDate != merged.fromDate || read.fromDay != merged.fromDay)
      __builtin_trap();
    if (read.days.size() != merged.days.size()) __builtin_trap();
    for (const auto& [day, figures] : merged.days) {
      const auto found = read.days.find(day);
      if (found == read.days.end() || found->second.minutes != figures.minutes ||
          found->second.sessions != figures.sessions)
        __builtin_trap();
    }
  }
  return 0;
}
