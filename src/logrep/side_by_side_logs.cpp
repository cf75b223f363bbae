#include "logrep/side_by_side_logs.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string_view>

#include "logrep/door_log_compiler.h"
#include "logrep/line_breaks.h"
#include "logrep/log_records.h"

namespace hgearlog {
namespace {

constexpr std::int64_t kBeforeAll = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kAfterAll = std::numeric_limits<std::int64_t>::max();

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15u;

// Equal for equal texts: of the line's first and last 16 bytes (its
// door, minutes and caller; the time between them is the same in any two
// records compared). Two texts that differ mostly differ here, and where
// they do not, the merge record by record decides.
std::uint32_t HashOfText(std::string_view text) {
  std::uint64_t words[4] = {0, 0, 0, 0};
  if (text.size() >= 16) {
    std::memcpy(words, text.data(), 16);
    std::memcpy(words + 2, text.data() + text.size() - 16, 16);
  } else {
    std::memcpy(words, text.data(), text.size());
    std::memcpy(words + 2, text.data(), text.size());
  }
  const std::uint64_t hash = (words[0] * kMultiplier) ^ ((words[1] ^ text.size()) * 0xC2B2AE3D27D4EB4Fu) ^
                             ((words[2] ^ (words[3] >> 7)) * 0x165667B19E3779F9u) ^ words[3];
  return static_cast<std::uint32_t>(hash >> 32) ^ static_cast<std::uint32_t>(hash);
}

// The records of the times the logs are passing: each slot a digest of its
// time, its text's hash and its log, no more (two records of other times or
// texts that still match send the logs to the merge record by record, which
// decides). A record of a time before every log's latest can meet no later
// one, so Forget drops those when the table fills.
class RecentTimes {
 public:
  // The log's number takes the low bits of a slot.
  static constexpr std::size_t kMostLogs = 16;

  RecentTimes() : slots_(kFirstSize, kEmpty) {}

  bool Full() const { return 2 * (added_.size() + 1) > slots_.size(); }
  void Forget(std::int64_t before) {
    // The records in the order they came, those kept moved to the front
    // without a branch on each.
    // Each one's slot is emptied where it lies: the table is mostly empty.
    std::size_t kept = 0;
    for (const Added& added : added_) {
      slots_[added.at] = kEmpty;
      added_[kept] = added;
      kept += added.time >= before ? 1 : 0;
    }
    added_.resize(kept);
    // The table only grows: the records kept swing round a power of two from
    // one time to the next, and a new table is filled whole.
    std::size_t size = slots_.size();
    while (size < 8 * kept) size *= 2;
    if (size != slots_.size()) slots_.assign(size, kEmpty);
    for (Added& added : added_) added.at = Put(added.slot);
  }
  // False when another log's record may have the same time and text.
  bool Add(std::int64_t time, std::uint32_t text, std::uint32_t log) {
    const std::uint64_t digest = (static_cast<std::uint64_t>(time) * kMultiplier) >> 32;
    const std::uint64_t slot = (digest << 32 | (text & ~std::uint32_t{kMostLogs - 1}) | log) | (1ull << 63);
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = digest & mask;
    for (; slots_[at] != kEmpty; at = (at + 1) & mask) {
      if ((slots_[at] ^ slot) < kMostLogs && slots_[at] != slot) return false;
    }
    slots_[at] = slot;
    added_.push_back({time, slot, at});
    return true;
  }

 private:
  static constexpr std::size_t kFirstSize = 1 << 12;
  static constexpr std::uint64_t kEmpty = 0;  // a slot in use has its top bit set

  // Where it put the record.
  std::size_t Put(std::uint64_t slot) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = (slot >> 32 & 0x7FFFFFFF) & mask;
    while (slots_[at] != kEmpty) at = (at + 1) & mask;
    slots_[at] = slot;
    return at;
  }

  std::vector<std::uint64_t> slots_;
  struct Added {
    std::int64_t time;
    std::uint64_t slot;
    std::size_t at;  // its slot's place
  };
  std::vector<Added> added_;
};

class Reading;

// One log in the reading: its quick reader, which tells the reading of each
// line it counts.
struct SideLog : LogLineSink {
  SideLog(Reading& reading, std::uint32_t index, LogSource& source) : reading(reading), index(index), source(source) {
    reader.TellLinesTo(this);
  }
  void Line(std::string_view line) override;
  void Lines(const char* at, const std::uint16_t* offsets, std::size_t count) override;

  Reading& reading;
  std::uint32_t index;
  LogSource& source;
  DoorLogReader reader;
  const TimeSpan* span = nullptr;
  std::int64_t latest = kBeforeAll;  // the time of its last record read
  bool done = false;
  std::optional<std::string> firstLine;
};

class Reading {
 public:
  Reading(std::size_t logCount, bool withDays, LogFigures& figures)
      : several_(logCount > 1), withDays_(withDays), figures_(figures), day_(figures.days.end()) {}

  bool Failed() const { return failed_; }
  bool OutsideSpan() const { return outsideSpan_; }
  void SetLogs(std::vector<std::unique_ptr<SideLog>>* logs) { logs_ = logs; }

  // `readable`: 32 bytes from the line's start can be read.
  void Record(SideLog& log, std::string_view line, bool readable) {
    LogoutRecord record;
    if (failed_ || !(readable ? ReadLogoutRecordInBlock(line, record) : ReadLogoutRecord(line, record))) return;
    if (log.span != nullptr && (record.time < log.span->first || log.span->last < record.time)) outsideSpan_ = true;
    if (withDays_) CountDay(record);
    // One log alone is counted as it is, in whatever order.
    if (!several_) return;
    const std::int64_t time = record.time.packed;
    if (time < 0 || time < log.latest) {
      failed_ = true;
      return;
    }
    log.latest = time;
    if (recent_.Full()) recent_.Forget(Slowest());
    if (!recent_.Add(time, HashOfText(line), log.index)) failed_ = true;
  }

 private:
  void CountDay(const LogoutRecord& record) {
    if (record.door < 1 || record.door > kMaxDoors) return;
    const std::int32_t key = DayKey(record.time.year, record.time.month, record.time.day);
    if (key == 0) return;
    if (day_ == figures_.days.end() || day_->first != key) day_ = figures_.days.try_emplace(key).first;
    day_->second.minutes += record.minutes;
    day_->second.sessions += 1;
  }
  // The latest time that every log still being read has reached.
  std::int64_t Slowest() const {
    std::int64_t slowest = kAfterAll;
    for (const auto& log : *logs_)
      if (!log->done && log->latest < slowest) slowest = log->latest;
    return slowest;
  }

  bool several_, withDays_;
  LogFigures& figures_;
  std::map<std::int32_t, DayFigures>::iterator day_;
  std::vector<std::unique_ptr<SideLog>>* logs_ = nullptr;
  RecentTimes recent_;
  bool failed_ = false, outsideSpan_ = false;
};

void SideLog::Line(std::string_view line) {
  if (!firstLine) firstLine.emplace(line);
  reading.Record(*this, line, false);
}

void SideLog::Lines(const char* at, const std::uint16_t* offsets, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    const char* const line = at + offsets[k];
    const char* const end = FindLineEnd(line, line + kMaxLogLineLength);
    reading.Record(*this, std::string_view(line, static_cast<std::size_t>(end - line)), true);
  }
}

constexpr std::size_t kMostBlock = 64 * 1024;

// The block starts on a page, where the kernel copies into it fastest.
constexpr std::align_val_t kPage{4096};
struct PageFree {
  void operator()(char* bytes) const { ::operator delete[](bytes, kPage); }
};

}  // namespace

bool ReadSideBySide(const std::vector<LogSource*>& sources, std::size_t blockSize, bool withDays,
                    SideBySideReading& result, const std::vector<std::optional<TimeSpan>>& spans) {
  result = {};
  if (sources.size() > RecentTimes::kMostLogs) return false;
  Reading reading(sources.size(), withDays, result.figures);
  std::vector<std::unique_ptr<SideLog>> logs;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    logs.push_back(std::make_unique<SideLog>(reading, static_cast<std::uint32_t>(i), *sources[i]));
    if (i < spans.size() && spans[i]) logs.back()->span = &*spans[i];
  }
  reading.SetLogs(&logs);
  // Small blocks keep the stretch of time the logs are passing short, and
  // with it the table.
  blockSize = std::clamp<std::size_t>(blockSize, 1, kMostBlock);
  const std::unique_ptr<char[], PageFree> block(static_cast<char*>(::operator new[](blockSize, kPage)));
  for (;;) {
    SideLog* next = nullptr;
    for (const auto& log : logs)
      if (!log->done && (next == nullptr || log->latest < next->latest)) next = log.get();
    if (next == nullptr) break;
    const std::size_t got = next->reader.Ended() ? 0 : next->source.Read(block.get(), blockSize);
    if (got > 0) next->reader.Feed(std::string_view(block.get(), got));
    if (got == 0 || next->reader.Ended()) {
      next->reader.FeedEnd();
      next->done = true;
    }
    if (reading.Failed()) return false;
  }
  result.outsideSpan = reading.OutsideSpan();
  LogFigures& figures = result.figures;
  for (const auto& log : logs) {
    const DoorLogTally& tally = log->reader.Tally();
    figures.lineCount += tally.lineCount;
    for (std::size_t door = 1; door <= kMaxDoors; ++door) {
      figures.minutes[door] += tally.minutes[door];
      figures.opens[door] += tally.opens[door];
    }
    result.firstLines.push_back(std::move(log->firstLine));
  }
  return true;
}

}  // namespace hgearlog
