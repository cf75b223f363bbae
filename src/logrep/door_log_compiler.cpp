#include "logrep/door_log_compiler.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "board/door_log_record.h"
#include "common/integer_rule.h"
#include "common/words.h"
#include "logrep/line_breaks.h"
#include "logrep/log_blocks.h"
#include "logrep/log_records.h"
#include "logrep/logout_line.h"
#include "logrep/logout_time.h"
#include "logrep/month_names.h"

namespace hgearlog {

std::string FromDateOf(std::string_view line) {
  namespace word = board::door_log_word;
  std::string date(MonthName(common::IntegerOf(common::ExtractWord(line, word::kMonth))));
  date += ' ';
  date += common::ExtractWord(line, word::kDay);
  date += ", ";
  date += common::ExtractWord(line, word::kYear);
  if (date.size() > 12) date.resize(12);
  return date;
}

void DoorLogTally::CountLine(std::string_view line) {
  if (sink != nullptr) sink->Line(line);
  ++lineCount;
  if (!dated) fromDate = FromDateOf(line);
  dated = true;
  AddWordsOf(line);
}

void DoorLogTally::Fold() {
  for (std::size_t door = 1; door <= kMaxDoors; ++door) {
    minutes[door] += recent[door] & (kOneUse - 1);
    opens[door] += recent[door] >> 40;
  }
  std::fill(recent.begin(), recent.end(), 0);
  recentLogouts = 0;
}

void DoorLogTally::AddWordsOf(std::string_view line) {
  board::LogoutNumbers logout;
  if (board::ReadLogoutNumbers(line, logout)) AddLogout(logout.door, logout.minutes);
}

namespace {

// A line that the quick reading meets has its first kMaxLogLineLength bytes
// in the piece, and so has the byte after the chunk it starts in.
constexpr std::size_t kQuickMargin = kChunkSize + kMaxLogLineLength + 1;

// The quick reading finds the lines of this many chunks before it reads them.
constexpr std::size_t kWindowChunks = 64;
static_assert(kWindowChunks <= kMostChunksCounted);

// The lines found in a window of chunks, to be read.
struct Window {
  // Their offsets in the window; a slot is written for each chunk whatever
  // it holds, so room for one more.
  std::array<std::uint16_t, kWindowChunks * kChunkSize + 1> found;
  std::size_t count = 0;
  // The records among them, for a sink: a record's line, with its line
  // end, takes at least 18 bytes ("1 1 1 1 1 1 1 1 1" and one), and only
  // the last may run past the window.
  std::array<FoundRecord, kWindowChunks * kChunkSize / 18 + 1> records;
  std::size_t size = 0;  // how many of the window's bytes belong to the log
  long long lines = 0;   // of the log, in all windows so far
  bool ended = false;    // a Ctrl-Z ended the log
};

// Notes the lines of a chunk that `toRead` marks, at `offset` in the window.
inline __attribute__((always_inline)) void NoteLines(std::uint16_t* found, std::size_t& count,
                                                     std::uint64_t toRead, unsigned offset) {
  // Mostly there is at most one: its slot is written whether or not there
  // is one (a slot past those noted is never read), and nothing waits on a
  // guess of how many.
  found[count] = static_cast<std::uint16_t>(offset + static_cast<unsigned>(std::countr_zero(toRead)));
  if (__builtin_expect((toRead & (toRead - 1)) == 0, 1)) {
    count += toRead != 0;
    return;
  }
  for (; toRead != 0; toRead &= toRead - 1)
    found[count++] = static_cast<std::uint16_t>(offset + static_cast<unsigned>(std::countr_zero(toRead)));
}

// Both ways of finding lines note only those that do not begin with I: a
// line that does gives no door, as a door start or a first word that no
// number begins with.

// Finds the lines of the `size` bytes from `at` by their masks, to a Ctrl-Z;
// `lineStart` tells whether `at` begins a line. The chunk after the last
// one must be readable.
template <ChunkMasks (*MasksOf)(const char*)>
void FindLinesExactly(const char* at, std::size_t size, bool lineStart, Window& window) {
  std::uint64_t endsBefore = std::uint64_t{lineStart} << 63;
  window.size = size;
  for (std::size_t offset = 0; offset < size; offset += kChunkSize) {
    const char* const p = at + offset;
    const std::size_t length = std::min(kChunkSize, size - offset);
    const std::uint64_t inside = length == kChunkSize ? ~std::uint64_t{0} : (std::uint64_t{1} << length) - 1;
    const ChunkMasks masks = MasksOf(p);
    const std::uint64_t ends = LineEndsOf(masks, p[kChunkSize] == '\n' ? 1 : 0) & inside;
    std::uint64_t starts = LineStartsOf(ends, endsBefore) & inside;
    endsBefore = ends << (kChunkSize - length);
    if ((masks.logEnd & inside) != 0) {
      // No line starts after the Ctrl-Z, nor at it; a line it ends counts.
      starts &= (std::uint64_t{1} << std::countr_zero(masks.logEnd)) - 1;
      window.ended = true;
      window.size = offset + length;
    }
    window.lines += std::popcount(starts);
    NoteLines(window.found.data(), window.count, starts & ~masks.letterI,
              static_cast<unsigned>(offset));
    if (window.ended) return;
  }
}

// Finds the lines of `chunks` chunks from `at`, which follows a byte of the
// same piece; false, with the window as it was, when there is a Ctrl-Z.
template <class QuickLines>
inline __attribute__((always_inline)) bool FindLinesQuickly(const char* at, std::size_t chunks,
                                                            Window& window) {
  QuickLines quick;
  std::size_t count = window.count;
  for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
    const auto offset = static_cast<unsigned>(chunk * kChunkSize);
    NoteLines(window.found.data(), count, quick.ToRead(at + offset), offset);
  }
  if (__builtin_expect(quick.SawLogEnd(), 0)) return false;
  window.count = count;
  window.lines += quick.TakeLines();
  window.size = chunks * kChunkSize;
  return true;
}

// Reads the lines noted in the window that starts at `at`: the usual logout
// lines at a glance, then the others by the general rule.
template <bool (*ReadLogout)(const char*, std::int32_t&, std::uint16_t&)>
inline __attribute__((always_inline)) void ReadLines(DoorLogTally& tally, const char* at,
                                                     Window& window) {
  std::uint16_t* const found = window.found.data();
  const std::size_t count = window.count;
  std::uint64_t* const recent = tally.recent.data();
  std::size_t others = 0;  // moved to the front of the slots
  for (std::size_t k = 0; k < count; ++k) {
    std::int32_t door = 0;
    std::uint16_t minutes = 0;
    const std::uint16_t offset = found[k];
    if (__builtin_expect(ReadLogout(at + offset, door, minutes), 1)) {
      recent[door] += DoorLogTally::kOneUse | minutes;
    } else {
      found[others++] = offset;
    }
  }
  tally.Added(count - others);
  for (std::size_t k = 0; k < others; ++k) {
    const char* line = at + found[k];
    const char* lineEnd = FindLineEnd(line, line + kMaxLogLineLength);
    tally.AddWordsOf(std::string_view(line, static_cast<std::size_t>(lineEnd - line)));
  }
  window.count = 0;
}

// A line the quick reading of records with their times does not take at a
// glance: counted by the general rule, and its record, if it is one, put
// into `record`; 1 for a record, else 0, which is also added to `others`.
__attribute__((noinline)) std::size_t ReadOtherLine(DoorLogTally& tally, const char* line, FoundRecord& record,
                                                    std::size_t& others) {
  const char* lineEnd = FindLineEnd(line, line + kMaxLogLineLength);
  const std::string_view text(line, static_cast<std::size_t>(lineEnd - line));
  tally.AddWordsOf(text);
  LogoutRecord read;
  if (!ReadLogoutRecordInBlock(text, read)) return 0;
  record.time = TimeKeyOf(read.time);
  record.door = read.door;
  record.minutes = read.minutes;
  ++others;
  return 1;
}

// ReadLines for a sink that takes the records with their times: the usual
// record read at a glance with its time, any other line by the general
// rule, in the order of the log.
template <bool (*ReadTimed)(const char*, std::int32_t&, std::uint16_t&, std::uint64_t&)>
inline __attribute__((always_inline)) void ReadTimedLines(DoorLogTally& tally, const char* at, Window& window) {
  const std::uint16_t* const found = window.found.data();
  const std::uint16_t* const foundEnd = found + window.count;
  FoundRecord* const records = window.records.data();
  FoundRecord* record = records;
  std::uint64_t* const recent = tally.recent.data();
  std::size_t others = 0;  // records the general rule took, which it has counted
  for (const std::uint16_t* next = found; next != foundEnd; ++next) {
    const std::uint16_t offset = *next;
    record->offset = offset;
    if (__builtin_expect(ReadTimed(at + offset, record->door, record->minutes, record->time), 1)) {
      recent[record->door] += DoorLogTally::kOneUse | record->minutes;
      ++record;
    } else {
      record += ReadOtherLine(tally, at + offset, *record, others);
    }
  }
  const auto taken = static_cast<std::size_t>(record - records);
  tally.Added(taken - others);
  if (taken != 0) tally.sink->Records(at, records, taken);
  window.count = 0;
}

// Without the wide instructions every line takes the general rule.
inline bool NoTimedReading(const char*, std::int32_t&, std::uint16_t&, std::uint64_t&) { return false; }

// ReadTimedLines for a sink that wants only the span of the records' times.
// The usual records are read as ReadLines reads them, each time kept in the
// slot of its line; a window with another line is gone through again.
template <bool (*ReadTimed)(const char*, std::int32_t&, std::uint16_t&, std::uint64_t&)>
inline __attribute__((always_inline)) void ReadSpanOfLines(DoorLogTally& tally, const char* at, Window& window) {
  const std::uint16_t* const found = window.found.data();
  const std::size_t count = window.count;
  std::uint64_t* const recent = tally.recent.data();
  // Each usual record's time in the slot of its line: on the stack of the
  // span's reading alone, which the other readings leave untouched.
  std::uint64_t times[kWindowChunks * kChunkSize + 1];
  std::size_t usual = 0;
  for (std::size_t k = 0; k < count; ++k) {
    std::int32_t door = 0;
    std::uint16_t minutes = 0;
    if (__builtin_expect(ReadTimed(at + found[k], door, minutes, times[k]), 1)) {
      recent[door] += DoorLogTally::kOneUse | minutes;
      ++usual;
    }
  }
  tally.Added(usual);
  std::uint64_t lowest = tally.lowest, highest = tally.highest;
  if (__builtin_expect(usual == count, 1)) {
    // Apart from the reading, where the comparisons take no register from
    // it and go several at once.
#if HG_X86
    if constexpr (ReadTimed != NoTimedReading) WidenSpan(times, count, lowest, highest);
#endif
  } else {
    for (std::size_t k = 0; k < count; ++k) {
      std::int32_t door = 0;
      std::uint16_t minutes = 0;
      std::uint64_t time = 0;
      if (!ReadTimed(at + found[k], door, minutes, time)) {
        FoundRecord record;
        std::size_t counted = 0;
        if (ReadOtherLine(tally, at + found[k], record, counted) == 0) continue;
        time = record.time;
      }
      lowest = std::min(lowest, time);
      highest = std::max(highest, time);
    }
  }
  tally.lowest = lowest;
  tally.highest = highest;
  window.count = 0;
}

struct QuickStop {
  const char* next;  // where the quick reading stopped
  bool atLineStart;  // next begins a line (else it lies in one already counted)
  bool ended;        // a Ctrl-Z ended the log
};

// Whether the byte at p, after a byte of the same piece, begins a line.
inline bool BeginsLine(const char* p) {
  return p[-1] == '\n' || (p[-1] == '\r' && p[0] != '\n');
}

// The three steps for one set of instructions, each a function of its own so
// that its loop has the registers to itself.
struct QuickSteps {
  bool (*findQuickly)(const char* at, std::size_t chunks, Window& window);
  void (*findExactly)(const char* at, std::size_t size, bool lineStart, Window& window);
  void (*read)(DoorLogTally& tally, const char* at, Window& window);
  void (*readTimed)(DoorLogTally& tally, const char* at, Window& window);  // for a sink
  void (*readSpan)(DoorLogTally& tally, const char* at, Window& window);   // for a sink of spans
};

// Reads the lines of [p, end) that start where kQuickMargin bytes are left;
// p begins a line and that much is there. A line is counted where it
// starts, so the bytes of its rest are never looked at. The bytes up to the
// first chunk edge of the memory are gone through by their masks; from
// there on the chunks lie on the edges, where they are read fastest. The
// lines of a window of chunks are found first and read after: finding them
// takes no branch on how many a chunk has, and reading them one turn per
// line.
QuickStop FeedLinesWith(const QuickSteps& steps, DoorLogTally& tally, const char* p,
                        const char* end) {
  Window window;
  const auto read = tally.sink == nullptr ? steps.read : tally.spanOnly ? steps.readSpan : steps.readTimed;
  const std::size_t head = kChunkSize - reinterpret_cast<std::uintptr_t>(p) % kChunkSize;
  steps.findExactly(p, head, true, window);
  read(tally, p, window);
  p += window.size;
  while (!window.ended && static_cast<std::size_t>(end - p) >= kQuickMargin) {
    const std::size_t chunks = std::min(
        kWindowChunks, (static_cast<std::size_t>(end - p) - kQuickMargin) / kChunkSize + 1);
    if (!steps.findQuickly(p, chunks, window))
      steps.findExactly(p, chunks * kChunkSize, BeginsLine(p), window);
    read(tally, p, window);
    p += window.size;
  }
  tally.lineCount += window.lines;
  return {p, !window.ended && BeginsLine(p), window.ended};
}

#define HG_QUICK_STEPS(Name, Target, QuickLines, MasksOf, ReadLogout, ReadWithTime)             \
  Target __attribute__((noinline)) bool FindQuickly##Name(const char* at, std::size_t chunks,    \
                                                          Window& window) {                      \
    return FindLinesQuickly<QuickLines>(at, chunks, window);                                     \
  }                                                                                              \
  Target __attribute__((noinline)) void FindExactly##Name(const char* at, std::size_t size,      \
                                                          bool lineStart, Window& window) {      \
    FindLinesExactly<MasksOf>(at, size, lineStart, window);                                      \
  }                                                                                              \
  Target __attribute__((noinline)) void Read##Name(DoorLogTally& tally, const char* at,          \
                                                   Window& window) {                             \
    ReadLines<ReadLogout>(tally, at, window);                                                    \
  }                                                                                              \
  Target __attribute__((noinline)) void ReadTimed##Name(DoorLogTally& tally, const char* at,     \
                                                        Window& window) {                        \
    ReadTimedLines<ReadWithTime>(tally, at, window);                                             \
  }                                                                                              \
  Target __attribute__((noinline)) void ReadSpan##Name(DoorLogTally& tally, const char* at,      \
                                                       Window& window) {                         \
    ReadSpanOfLines<ReadWithTime>(tally, at, window);                                            \
  }                                                                                              \
  constexpr QuickSteps k##Name##Steps{FindQuickly##Name, FindExactly##Name, Read##Name, ReadTimed##Name, \
                                      ReadSpan##Name};

HG_QUICK_STEPS(Portable, , QuickLinesPortable, ChunkMasksPortable, ReadLogoutLine, NoTimedReading)
#if HG_X86
HG_QUICK_STEPS(Avx2, __attribute__((target("avx2,bmi,bmi2,popcnt"))), QuickLinesAvx2,
               ChunkMasksAvx2, ReadLogoutLineShuffled, ReadTimedLogoutLine)
HG_QUICK_STEPS(Avx512, __attribute__((target("avx512f,avx512bw,bmi,bmi2,popcnt"))),
               QuickLinesAvx512, ChunkMasksAvx512, ReadLogoutLineShuffled, ReadTimedLogoutLine)
#endif
#undef HG_QUICK_STEPS

QuickStop FeedLines(ChunkScan scan, DoorLogTally& tally, const char* p, const char* end) {
#if HG_X86
  if (scan == ChunkScan::kAvx512) return FeedLinesWith(kAvx512Steps, tally, p, end);
  if (scan == ChunkScan::kAvx2) return FeedLinesWith(kAvx2Steps, tally, p, end);
#endif
  (void)scan;
  return FeedLinesWith(kPortableSteps, tally, p, end);
}
}  // namespace

DoorLogReader::DoorLogReader(ChunkScan scan)
    : scan_(ProcessorHas(scan) ? scan : ChunkScan::kPortable) {
  carry_.reserve(kMaxLogLineLength);
}

void DoorLogReader::Feed(std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  if (ended_ || p == end) return;
  if (skipLineFeed_) {
    skipLineFeed_ = false;
    if (*p == '\n') ++p;
  }
  while (p < end && !ended_) {
    // The first line of the log gives its date, so it takes the general way,
    // as do the lines near the end of the piece.
    if (place_ == Place::kLineStart && tally_.dated &&
        static_cast<std::size_t>(end - p) >= kQuickMargin) {
      const QuickStop stop = FeedLines(scan_, tally_, p, end);
      p = stop.next;
      ended_ = stop.ended;
      place_ = stop.atLineStart ? Place::kLineStart : Place::kCountedLine;
    } else {
      p = FeedLineSlowly(p, end);
    }
  }
}

const char* DoorLogReader::FeedLineSlowly(const char* p, const char* end) {
  const char* lineEnd = FindLineEnd(p, end);
  const auto length = static_cast<std::size_t>(lineEnd - p);
  switch (place_) {
    case Place::kLineStart:
      if (lineEnd == end) {
        carry_.assign(p, std::min(length, kMaxLogLineLength));
        place_ = Place::kCarriedLine;
        return end;
      }
      // A Ctrl-Z at the start of a line ends the log without another line.
      if (length > 0 || *lineEnd != kLogEnd)
        tally_.CountLine(std::string_view(p, std::min(length, kMaxLogLineLength)));
      break;
    case Place::kCarriedLine:
      // A line that began in an earlier piece, gathered as far as it is looked at.
      if (carry_.size() < kMaxLogLineLength)
        carry_.append(p, std::min(length, kMaxLogLineLength - carry_.size()));
      if (lineEnd == end) return end;
      tally_.CountLine(carry_);
      carry_.clear();
      break;
    case Place::kCountedLine:
      if (lineEnd == end) return end;
      break;
  }
  place_ = Place::kLineStart;
  return PastLineEnd(lineEnd, end);
}

const char* DoorLogReader::PastLineEnd(const char* lineEnd, const char* end) {
  if (*lineEnd == kLogEnd) {
    ended_ = true;
    return end;
  }
  const char* next = lineEnd + 1;
  if (*lineEnd == '\r') {
    if (next == end) {
      skipLineFeed_ = true;
    } else if (*next == '\n') {
      ++next;
    }
  }
  return next;
}

void DoorLogReader::FeedEnd() {
  if (!ended_ && place_ == Place::kCarriedLine) tally_.CountLine(carry_);
  carry_.clear();
  place_ = Place::kLineStart;
  ended_ = true;
  tally_.Fold();
}

DoorLogCompiler::DoorLogCompiler(DoorTable& table, ChunkScan scan) : table_(table), reader_(scan) {
  for (int door = 1; door <= kMaxDoors; ++door) {
    table_[door].doorMinutes = 0;
    table_[door].doorOpens = 0;
  }
}

void PutTotals(const std::array<std::uint64_t, kMaxDoors + 1>& minutes,
               const std::array<std::uint64_t, kMaxDoors + 1>& opens, DoorTable& table) {
  for (int door = 1; door <= kMaxDoors; ++door) {
    const auto n = static_cast<std::size_t>(door);
    table[door].doorMinutes = static_cast<std::int32_t>(
        std::min<std::uint64_t>(minutes[n], std::numeric_limits<std::int32_t>::max()));
    table[door].doorOpens = static_cast<std::uint16_t>(
        std::min<std::uint64_t>(opens[n], std::numeric_limits<std::uint16_t>::max()));
  }
}

void DoorLogCompiler::Finish() {
  reader_.FeedEnd();
  PutTotals(reader_.Tally().minutes, reader_.Tally().opens, table_);
}

std::string CompileDoorLog(platform::File& log, DoorTable& table, const LogReading& reading) {
  DoorLogCompiler compiler(table);
  ReadLogBlocks(log, reading, compiler);
  compiler.Finish();
  return compiler.FromDate();
}

}  // namespace hgearlog
