#pragma once
// Compiling the door log: the minutes and uses of each door from the logout
// lines, and the date the log starts. The log is read as a stream in fixed
// blocks; of each line only the first words are looked at, so memory stays
// the same whatever the size of the log or the length of its lines.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "logrep/door_table.h"
#include "logrep/line_breaks.h"
#include "platform/host/file_system.h"

namespace hgearlog {

// A door-log line is a text like any other: it is looked at up to this many
// characters and the rest of a longer line is skipped.
inline constexpr std::size_t kMaxLogLineLength = 255;

// A logout record among the lines the quick reading finds, read with its
// time, for a reader of several logs.
struct FoundRecord {
  std::uint64_t time;  // TimeKeyOf its time (kNoTimeKey outside the usual ranges)
  std::int32_t door;
  std::uint16_t minutes;
  std::uint16_t offset;  // of its line, from the place Records is given
};

// Told of every line as it is read, besides the tally: the lines read one
// at a time, and the logout records among those the quick reading finds, a
// window of them at once in the order of the log (each line has its first
// kMaxLogLineLength bytes readable from its start). A door start is never
// among the records.
class LogLineSink {
 public:
  virtual ~LogLineSink() = default;
  virtual void Line(std::string_view line) = 0;
  virtual void Records(const char* at, const FoundRecord* records, std::size_t count) = 0;
};

// What the lines read so far add up to.
struct DoorLogTally {
  // The quick reading takes door numbers of up to 4 digits.
  static constexpr std::size_t kQuickDoors = 10000;
  // Per door number, the logouts added since the last Fold: their uses from
  // bit 40 up and their minutes below, so that a logout is one addition.
  // 2^23 logouts of at most 65535 minutes each fit in either part, with room
  // for a window of the quick reading more.
  static constexpr std::uint64_t kOneUse = std::uint64_t{1} << 40;
  static constexpr std::uint64_t kFoldAfter = std::uint64_t{1} << 23;
  std::vector<std::uint64_t> recent = std::vector<std::uint64_t>(kQuickDoors);
  std::uint64_t recentLogouts = 0;
  // Wide totals of doors 1 to kMaxDoors, put into the table's 32- and 16-bit
  // fields at the end; entry 0 is not used.
  std::array<std::uint64_t, kMaxDoors + 1> minutes{}, opens{};
  long long lineCount = 0;
  std::string fromDate;
  bool dated = false;  // the log's first line has been read and gave fromDate
  LogLineSink* sink = nullptr;
  // Instead of telling the sink of the records the quick reading finds,
  // only the lowest and highest of their times are kept (a time outside the
  // usual ranges is the highest of all).
  bool spanOnly = false;
  std::uint64_t lowest = ~std::uint64_t{0}, highest = 0;

  // A door below kQuickDoors; the caller counts the logout with Added.
  void AddRecent(std::uint32_t door, std::uint32_t doorMinutes) {
    recent[door] += kOneUse | doorMinutes;
  }
  void Added(std::uint64_t logouts) {
    recentLogouts += logouts;
    if (recentLogouts >= kFoldAfter) Fold();
  }
  void AddLogout(std::int32_t door, std::uint16_t doorMinutes) {
    // Door 0 and doors beyond the table count for nothing: entry 0 takes them.
    AddRecent(door >= 1 && door <= kMaxDoors ? static_cast<std::uint32_t>(door) : 0, doorMinutes);
    Added(1);
  }
  // Moves the recent logouts into the wide totals.
  void Fold();
  // Counts a line, cut to kMaxLogLineLength: the first line gives the date,
  // and AddWordsOf the rest.
  void CountLine(std::string_view line);
  // A logout of the door of word 1 with the minutes of word 2, for a line
  // whose first nine words are each a number by the integer rule (all the
  // numbers of a logout record); any other line adds nothing.
  void AddWordsOf(std::string_view line);
};

// Reads the lines of a log from its bytes fed in pieces of any size. Lines
// end at CR LF, LF or a lone CR; a Ctrl-Z ends the log.
class DoorLogReader {
 public:
  // `scan` is for the tests, which try each way of finding the lines on the
  // same bytes.
  explicit DoorLogReader(ChunkScan scan = BestChunkScan());

  void Feed(std::string_view bytes);
  // Counts a last line that has no line end, and makes the tally whole.
  void FeedEnd();

  bool Ended() const { return ended_; }
  const DoorLogTally& Tally() const { return tally_; }
  // Tells `sink` of every line fed from now on; with `spanOnly`, of the
  // records the quick reading finds only the span of their times, which
  // Tally gives.
  void TellLinesTo(LogLineSink* sink, bool spanOnly = false) {
    tally_.sink = sink;
    tally_.spanOnly = spanOnly;
  }

 private:
  // Where the next byte fed stands.
  enum class Place {
    kLineStart,    // it begins a line
    kCountedLine,  // inside a line already counted: the rest is skipped
    kCarriedLine,  // inside a line whose start carry_ holds
  };
  // Takes the line at p, or its part in the piece, as far as its end; returns
  // where the next line starts, or end.
  const char* FeedLineSlowly(const char* p, const char* end);
  const char* PastLineEnd(const char* lineEnd, const char* end);

  ChunkScan scan_;
  DoorLogTally tally_;
  Place place_ = Place::kLineStart;
  std::string carry_;          // a line that continues in the next piece, cut to kMaxLogLineLength
  bool skipLineFeed_ = false;  // the last piece ended in CR: a LF next belongs to it
  bool ended_ = false;         // a Ctrl-Z was read
};

// The compiler of a whole log into the door table.
class DoorLogCompiler {
 public:
  // Sets the minutes and uses of doors 1 to 999 to 0.
  explicit DoorLogCompiler(DoorTable& table, ChunkScan scan = BestChunkScan());

  void Feed(std::string_view bytes) { reader_.Feed(bytes); }
  bool Ended() const { return reader_.Ended(); }
  // Counts a last line that has no line end and puts the totals into the
  // door table.
  void Finish();

  // Month name, day and year of the first line ("Mar 16, 1991"), at most 12
  // characters; empty for a log without lines.
  const std::string& FromDate() const { return reader_.Tally().fromDate; }
  long long LineCount() const { return reader_.Tally().lineCount; }

 private:
  DoorTable& table_;
  DoorLogReader reader_;
};

// Puts wide totals of doors 1 to kMaxDoors into the table's 32- and 16-bit
// fields, capped at the largest number each holds rather than wrapped round
// to a small or negative figure.
void PutTotals(const std::array<std::uint64_t, kMaxDoors + 1>& minutes,
               const std::array<std::uint64_t, kMaxDoors + 1>& opens, DoorTable& table);

// The date text of a door-log line: the month name of word 3, a blank, word 4,
// ", ", word 5, cut to 12 characters. A month outside 1 to 12 has no name.
std::string FromDateOf(std::string_view line);

// How the log file is read: one block after another into the same buffer.
// The default suits a large log: a block small enough to be still in the
// core's cache when its lines are read, large enough that the reads cost
// little beside the copying. The tests take small blocks to put many block
// edges into a small log.
struct LogReading {
  std::size_t blockSize = 256 * 1024;
};

// Compiles the whole door log into `table`; returns the log's start date.
std::string CompileDoorLog(platform::File& log, DoorTable& table, const LogReading& reading = {});

}  // namespace hgearlog
