#include "logrep/side_by_side_logs.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string_view>

#include "logrep/door_log_compiler.h"
#include "logrep/line_breaks.h"
#include "logrep/log_records.h"
#include "logrep/logout_time.h"

namespace hgearlog {
namespace {

// The text of a record's line as far as it is looked at; its first
// kMaxLogLineLength bytes can be read.
std::string_view LineAt(const char* line) {
  return std::string_view(line, static_cast<std::size_t>(FindLineEnd(line, line + kMaxLogLineLength) - line));
}

inline std::uint32_t DoorAndMinutesOf(const FoundRecord& record) {
  return static_cast<std::uint32_t>(record.door) << 16 | record.minutes;
}

// The records of the times the logs are passing, so that one that two logs
// both hold is found where it lies. A record is looked up by its time,
// door and minutes, and where another log's record has the same, their
// lines are compared. A record of a time before every log's latest can
// meet no later one, so Forget drops those when the table fills.
class RecentRecords {
 public:
  static constexpr std::size_t kMostLogs = 16;

  RecentRecords() { Resize(kFirstSize); }

  // Whether `count` more records fit.
  bool Room(std::size_t count) const { return used_ + count <= most_; }
  // Keeps the records of `before` and later, with room for `count` more;
  // false when so many are not forgotten that the merge record by record
  // is left to take them.
  bool Forget(std::uint64_t before, std::size_t count) {
    std::size_t kept = 0;
    // Mostly few are kept: those are moved, the others left.
    for (std::size_t i = 0; i < used_; ++i) {
      slots_[entries_[i].slot] = 0;
      if (entries_[i].time >= before) entries_[kept++] = entries_[i];
    }
    used_ = kept;
    // Four times what is kept and the new ones, so that the table fills no
    // sooner than after three times as many again.
    std::size_t most = most_;
    while (most < 4 * (kept + count)) most *= 2;
    if (most > kMostEntries) return false;
    if (most != most_) Resize(most);
    for (std::size_t i = 0; i < kept; ++i) Put(i);
    return true;
  }
  // Adds the records of a window of log `log`'s block `block`, in which
  // `at` lies, and of which the ones of its last two blocks can still be
  // read; the log's last record before them was of time `latest`. False
  // when the records go back in time, or another log may hold the same
  // line: it does, or its line has gone with its block. Room for them is
  // made first.
  template <class LogBlock>
  bool Add(const FoundRecord* records, std::size_t count, const char* at, std::uint64_t latest, std::uint32_t log,
           std::uint32_t block, const LogBlock& blockOf) {
    const std::uint32_t logAndBlock = log | block << kLogBits;
    // Held apart from the members, which the entries written might alias.
    std::uint32_t* const slots = slots_.data();
    const std::size_t mask = slots_.size() - 1;
    const unsigned shift = shift_;
    Entry* const first = entries_.get() + used_;
    const auto firstNumber = static_cast<std::uint32_t>(used_ + 1);
    std::uint64_t back = 0;
    for (std::size_t k = 0; k < count; ++k) {
      const FoundRecord& record = records[k];
      back |= record.time < latest ? 1 : 0;
      latest = record.time;
      // The door and minutes over the year and month, which the times
      // passed mostly share; one multiplication spreads them all.
      const std::uint64_t key = (record.time ^ std::uint64_t{DoorAndMinutesOf(record)} << 32) * 0x9E3779B97F4A7C15u;
      const char* const line = at + record.offset;
      const auto home = static_cast<std::size_t>(key >> shift);
      std::size_t slot = home;
      for (; slots[slot] != 0; slot = (slot + 1) & mask) {
        const Entry& other = entries_[slots[slot] - 1];
        if (__builtin_expect(other.key == key, 0) && !Apart(other, record.time, line, log, blockOf)) return false;
      }
      // Many records alike but for the caller (a clock stuck at one second)
      // are left to the merge record by record, which sorts them.
      if (__builtin_expect(((slot - home) & mask) > kLongestProbe, 0)) return false;
      slots[slot] = firstNumber + static_cast<std::uint32_t>(k);
      first[k] = {key, record.time, line, static_cast<std::uint32_t>(slot), logAndBlock};
    }
    used_ += count;
    return back == 0 && latest != kNoTimeKey;
  }

 private:
  static constexpr std::size_t kFirstSize = 4096;
  static constexpr std::size_t kLongestProbe = 64;
  static constexpr std::size_t kMostEntries = std::size_t{1} << 24;
  static constexpr unsigned kLogBits = 4;
  struct Entry {
    std::uint64_t key, time;
    const char* line;
    std::uint32_t slot;
    std::uint32_t logAndBlock;  // the log in the low kLogBits, its block above
  };
  std::size_t Home(std::uint64_t key) const { return static_cast<std::size_t>(key >> shift_); }
  void Put(std::size_t index) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = Home(entries_[index].key);
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = static_cast<std::uint32_t>(index + 1);
    entries_[index].slot = static_cast<std::uint32_t>(slot);
  }
  // Whether the entry, whose key matches, is surely not the record of the
  // given time and line from another log.
  template <class LogBlock>
  static bool Apart(const Entry& entry, std::uint64_t time, const char* line, std::uint32_t log,
                    const LogBlock& blockOf) {
    const std::uint32_t other = entry.logAndBlock & ((1u << kLogBits) - 1);
    if (other == log || entry.time != time) return true;
    const std::uint32_t blocksSince = (blockOf(other) - (entry.logAndBlock >> kLogBits)) & (~0u >> kLogBits);
    return blocksSince <= 1 && LineAt(entry.line) != LineAt(line);
  }
  // Room for `most` entries in a table eight times as large; the entries
  // in use are kept (only they are ever read).
  void Resize(std::size_t most) {
    std::unique_ptr<Entry[]> entries(new Entry[most]);
    std::copy(entries_.get(), entries_.get() + used_, entries.get());
    entries_ = std::move(entries);
    most_ = most;
    slots_.assign(8 * most, 0);
    shift_ = static_cast<unsigned>(64 - std::countr_zero(slots_.size()));
  }

  std::vector<std::uint32_t> slots_;  // an entry's number and 1, or 0 for none
  std::unique_ptr<Entry[]> entries_;
  std::size_t used_ = 0, most_ = 0;
  unsigned shift_ = 0;
};
static_assert(RecentRecords::kMostLogs <= 16);

constexpr std::size_t kMostBlock = 64 * 1024;

// The block starts on a page, where the kernel copies into it fastest.
constexpr std::align_val_t kPage{4096};
struct PageFree {
  void operator()(char* bytes) const { ::operator delete[](bytes, kPage); }
};
using Block = std::unique_ptr<char[], PageFree>;
Block NewBlock(std::size_t size) { return Block(static_cast<char*>(::operator new[](size, kPage))); }

class Reading;

// One log in the reading: its quick reader, which tells the reading of each
// record it counts, and its last two blocks, where the lines of the records
// just passed still are.
struct SideLog : LogLineSink {
  // A log read alone looks back at no block: it reads into one.
  SideLog(Reading& reading, std::uint32_t index, LogSource& source, std::size_t blockSize, bool alone)
      : reading(reading),
        index(index),
        source(source),
        blocks{NewBlock(blockSize), alone ? Block() : NewBlock(blockSize)} {
    reader.TellLinesTo(this);
  }
  void Line(std::string_view line) override;
  void Records(const char* at, const FoundRecord* records, std::size_t count) override;
  // The block to read into next.
  char* NextBlock() {
    ++fed;
    keptCount[fed & 1] = 0;
    return blocks[blocks[1] ? fed & 1 : 0].get();
  }
  // A line read one at a time kept for as long as the block's are, with a
  // line end and room after it, as a line of the block.
  const char* Keep(std::string_view line) {
    std::vector<std::unique_ptr<char[]>>& lines = kept[fed & 1];
    std::size_t& count = keptCount[fed & 1];
    if (count == lines.size()) lines.push_back(std::make_unique<char[]>(kMaxLogLineLength + 1));
    char* const copy = lines[count++].get();
    std::memcpy(copy, line.data(), line.size());
    std::memset(copy + line.size(), '\n', kMaxLogLineLength + 1 - line.size());
    return copy;
  }

  Reading& reading;
  std::uint32_t index;
  LogSource& source;
  DoorLogReader reader;
  bool spanned = false;  // its records are to lie between first and last
  std::uint64_t first = 0, last = 0;
  std::uint64_t latest = 0;  // the time of its last record read
  std::uint64_t lowest = kNoTimeKey, highest = 0;  // of its records read
  bool done = false;
  std::optional<std::string> firstLine;
  Block blocks[2];
  std::uint32_t fed = 0;  // the blocks read
  // The lines read one at a time from each block, as the blocks' lines can
  // be read: kMaxLogLineLength bytes from the start.
  std::vector<std::unique_ptr<char[]>> kept[2];
  std::size_t keptCount[2] = {0, 0};
};

class Reading {
 public:
  Reading(std::size_t logCount, bool withDays, LogFigures& figures)
      : several_(logCount > 1), withDays_(withDays), figures_(figures), day_(figures.days.end()) {
    if (several_) recent_.emplace();
  }

  bool Failed() const { return failed_; }
  void SetLogs(std::vector<std::unique_ptr<SideLog>>* logs) { logs_ = logs; }

  void Records(SideLog& log, const char* at, const FoundRecord* records, std::size_t count) {
    if (failed_) return;
    // The span of a log's records, for its own span's check or, alone, for
    // its reader. A time outside the usual ranges is the highest of all:
    // the log then tells no span of its records.
    if (log.spanned || !several_) {
      std::uint64_t lowest = log.lowest, highest = log.highest;
      for (std::size_t k = 0; k < count; ++k) {
        lowest = std::min(lowest, records[k].time);
        highest = std::max(highest, records[k].time);
      }
      log.lowest = lowest;
      log.highest = highest;
    }
    if (withDays_) {
      for (std::size_t k = 0; k < count; ++k) CountDay(records[k], at);
    }
    // One log alone is counted as it is, in whatever order.
    if (!several_) return;
    const auto blockOf = [this](std::uint32_t index) { return (*logs_)[index]->fed; };
    if ((!recent_->Room(count) && !recent_->Forget(Slowest(), count)) ||
        !recent_->Add(records, count, at, log.latest, log.index, log.fed, blockOf)) {
      failed_ = true;
      return;
    }
    log.latest = records[count - 1].time;
  }

 private:
  void CountDay(const FoundRecord& record, const char* at) {
    if (record.door < 1 || record.door > kMaxDoors) return;
    std::int32_t key = 0;
    if (record.time != kNoTimeKey) {
      key = DayKey(YearOfKey(record.time), MonthOfKey(record.time), DayOfKey(record.time));
    } else {
      // A time outside the usual ranges may still have a real day.
      LogoutRecord read;
      if (ReadLogoutRecord(LineAt(at + record.offset), read)) key = DayKey(read.time.year, read.time.month, read.time.day);
    }
    if (key == 0) return;
    if (day_ == figures_.days.end() || day_->first != key) day_ = figures_.days.try_emplace(key).first;
    day_->second.minutes += record.minutes;
    day_->second.sessions += 1;
  }
  // The latest time that every log still being read has reached.
  std::uint64_t Slowest() const {
    std::uint64_t slowest = kNoTimeKey;
    for (const auto& log : *logs_)
      if (!log->done && log->latest < slowest) slowest = log->latest;
    return slowest;
  }

  bool several_, withDays_;
  LogFigures& figures_;
  std::map<std::int32_t, DayFigures>::iterator day_;
  std::vector<std::unique_ptr<SideLog>>* logs_ = nullptr;
  std::optional<RecentRecords> recent_;  // of several logs: one alone has none to meet
  bool failed_ = false;
};

void SideLog::Line(std::string_view line) {
  if (!firstLine) firstLine.emplace(line);
  LogoutRecord read;
  if (!ReadLogoutRecord(line, read)) return;
  const char* const copy = Keep(line);
  const FoundRecord record{TimeKeyOf(read.time), read.door, read.minutes, 0};
  reading.Records(*this, copy, &record, 1);
}

void SideLog::Records(const char* at, const FoundRecord* records, std::size_t count) {
  reading.Records(*this, at, records, count);
}

}  // namespace

bool ReadSideBySide(const std::vector<LogSource*>& sources, std::size_t blockSize, bool withDays,
                    SideBySideReading& result, const std::vector<std::optional<TimeSpan>>& spans) {
  result = {};
  if (sources.size() > RecentRecords::kMostLogs) return false;
  // Small blocks keep the stretch of time the logs are passing short, and
  // with it the table; a log read alone has no table.
  const bool alone = sources.size() == 1;
  blockSize = std::clamp<std::size_t>(blockSize, 1, alone ? std::max<std::size_t>(blockSize, 1) : kMostBlock);
  Reading reading(sources.size(), withDays, result.figures);
  std::vector<std::unique_ptr<SideLog>> logs;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    logs.push_back(std::make_unique<SideLog>(reading, static_cast<std::uint32_t>(i), *sources[i], blockSize, alone));
    // One log alone, without the days: of its records only their span.
    if (sources.size() == 1 && !withDays) logs.back()->reader.TellLinesTo(logs.back().get(), true);
    if (i < spans.size() && spans[i]) {
      SideLog& log = *logs.back();
      const RecordTime& first = spans[i]->first;
      const RecordTime& last = spans[i]->last;
      log.spanned = true;
      log.first = TimeKeyOf(first);
      log.last = TimeKeyOf(last);
      // A span outside the usual ranges holds no record that can be told
      // to lie in it.
      if (log.first == kNoTimeKey || log.last == kNoTimeKey) {
        log.first = kNoTimeKey;
        log.last = 0;
      }
    }
  }
  reading.SetLogs(&logs);
  for (;;) {
    SideLog* next = nullptr;
    for (const auto& log : logs)
      if (!log->done && (next == nullptr || log->latest < next->latest)) next = log.get();
    if (next == nullptr) break;
    char* const block = next->reader.Ended() ? nullptr : next->NextBlock();
    const std::size_t got = block == nullptr ? 0 : next->source.Read(block, blockSize);
    if (got > 0) next->reader.Feed(std::string_view(block, got));
    if (got == 0 || next->reader.Ended()) {
      next->reader.FeedEnd();
      next->done = true;
    }
    if (reading.Failed()) return false;
  }
  LogFigures& figures = result.figures;
  for (const auto& log : logs) {
    log->lowest = std::min(log->lowest, log->reader.Tally().lowest);
    log->highest = std::max(log->highest, log->reader.Tally().highest);
    const bool any = log->lowest <= log->highest;
    const bool usual = any && log->highest != kNoTimeKey;
    if (log->spanned && any && (!usual || log->lowest < log->first || log->last < log->highest))
      result.outsideSpan = true;
    result.recordSpans.push_back(usual ? std::optional<TimeSpan>(TimeSpan{RecordTimeOfKey(log->lowest),
                                                                          RecordTimeOfKey(log->highest)})
                                       : std::nullopt);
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
