// A door log of any content: compiling it never crashes, gives the same
// totals however the bytes are cut into pieces or blocks, and agrees with a
// plain reading line by line: a line counts when its first nine words are
// numbers by the integer rule.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "board/door_log_record.h"
#include "logrep/door_log_compiler.h"

namespace {

platform::File MemoryFile(const std::uint8_t* data, std::size_t size) {
  int fd = memfd_create("hgeardor.log", 0);
  if (fd < 0) __builtin_trap();
  if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) __builtin_trap();
  lseek(fd, 0, SEEK_SET);
  return platform::File(fd, "HGEARDOR.LOG");
}

// The log read the slow, obvious way.
std::string Reference(const std::uint8_t* data, std::size_t size, hgearlog::DoorTable& table) {
  std::uint64_t minutes[hgearlog::kMaxDoors + 1] = {};
  std::uint64_t opens[hgearlog::kMaxDoors + 1] = {};
  platform::File file = MemoryFile(data, size);
  platform::LineReader reader(file, hgearlog::kMaxLogLineLength);
  std::string line, fromDate;
  bool first = true;
  while (reader.Next(line)) {
    if (first) fromDate = hgearlog::FromDateOf(line);
    first = false;
    const auto logout = board::ReadLogoutNumbers(line);
    if (!logout) continue;
    const std::int32_t door = logout->door;
    if (door < 1 || door > hgearlog::kMaxDoors) continue;
    minutes[door] += logout->minutes;
    opens[door] += 1;
  }
  for (int door = 1; door <= hgearlog::kMaxDoors; ++door) {
    table[door].doorMinutes = static_cast<std::int32_t>(std::min<std::uint64_t>(minutes[door], 2147483647));
    table[door].doorOpens = static_cast<std::uint16_t>(std::min<std::uint64_t>(opens[door], 65535));
  }
  return fromDate;
}

void Compare(const hgearlog::DoorTable& a, const hgearlog::DoorTable& b) {
  for (int door = 1; door <= hgearlog::kMaxDoors; ++door) {
    if (a[door].doorMinutes != b[door].doorMinutes || a[door].doorOpens != b[door].doorOpens) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hgearlog::DoorTable expected;
  const std::string expectedDate = Reference(data, size, expected);

  hgearlog::DoorTable whole;
  platform::File file = MemoryFile(data, size);
  if (hgearlog::CompileDoorLog(file, whole) != expectedDate) __builtin_trap();
  Compare(whole, expected);
  if (expectedDate.size() > 12) __builtin_trap();

  // The same bytes read in small blocks, so that a small log has many block
  // edges, some too short for the quick reading and some long enough.
  for (const hgearlog::LogReading reading : {hgearlog::LogReading{97}, hgearlog::LogReading{1021}}) {
    hgearlog::DoorTable blocks;
    platform::File again = MemoryFile(data, size);
    if (hgearlog::CompileDoorLog(again, blocks, reading) != expectedDate) __builtin_trap();
    Compare(blocks, expected);
  }

  // The same bytes by each way of finding the lines the processor has: fed
  // whole, and in pieces whose sizes the first bytes choose, some short of a
  // chunk and some long enough for the quick reading.
  const auto* text = reinterpret_cast<const char*>(data);
  for (const hgearlog::ChunkScan scan :
       {hgearlog::ChunkScan::kPortable, hgearlog::ChunkScan::kAvx2, hgearlog::ChunkScan::kAvx512}) {
    if (!hgearlog::ProcessorHas(scan)) continue;
    for (const bool onePiece : {true, false}) {
      hgearlog::DoorTable pieces;
      hgearlog::DoorLogCompiler compiler(pieces, scan);
      std::size_t at = 0;
      for (std::size_t k = 0; at < size; ++k) {
        const std::size_t wanted = onePiece ? size : 1 + (k < size ? data[k] * 13u % 1500 : 61);
        const std::size_t piece = std::min<std::size_t>(size - at, wanted);
        compiler.Feed(std::string_view(text + at, piece));
        at += piece;
      }
      compiler.Finish();
      if (compiler.FromDate() != expectedDate) __builtin_trap();
      Compare(pieces, expected);
    }
  }
  return 0;
}
