#include "logrep/merged_logs.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>

#include "logrep/door_log.h"
#include "logrep/log_records.h"

namespace hgearlog {
namespace {

// One log's place in the merge: its next logout record.
struct Cursor {
  std::unique_ptr<LogLineReader> reader;
  bool live = false;
  LogoutRecord record;
  std::string_view line;  // the record's line, valid until the cursor moves on

  // Moves to the next logout record; false at the log's end.
  bool Advance() {
    std::string_view next;
    while (reader->Next(next)) {
      if (ReadLogoutRecord(next, record)) {
        line = next;
        return live = true;
      }
    }
    return live = false;
  }
};

class Tally {
 public:
  explicit Tally(LogFigures& figures) : figures_(figures), day_(figures.days.end()) {}

  void Count(const LogoutRecord& record) {
    if (record.door < 1 || record.door > kMaxDoors) return;  // door 0 and doors past the table count for nothing
    const auto door = static_cast<std::size_t>(record.door);
    figures_.minutes[door] += record.minutes;
    figures_.opens[door] += 1;
    const std::int32_t key = DayKey(record.time.year, record.time.month, record.time.day);
    if (key == 0) return;
    // Records come in time order: mostly the day of the one before.
    if (day_ == figures_.days.end() || day_->first != key) day_ = figures_.days.try_emplace(key).first;
    day_->second.minutes += record.minutes;
    day_->second.sessions += 1;
  }

 private:
  LogFigures& figures_;
  std::map<std::int32_t, DayFigures>::iterator day_;
};

// A record of a group of the same time, with the log it came from.
struct GroupRecord {
  std::string line;
  std::size_t log;
  LogoutRecord record;
};

// Counts a group of records of one time from several logs: a line that
// several logs hold counts as often as the log that holds it most often.
void CountGroup(std::vector<GroupRecord>& group, Tally& tally, LogFigures& figures) {
  std::sort(group.begin(), group.end(), [](const GroupRecord& a, const GroupRecord& b) {
    return a.line != b.line ? a.line < b.line : a.log < b.log;
  });
  for (std::size_t i = 0; i < group.size();) {
    std::size_t j = i, most = 0;
    while (j < group.size() && group[j].line == group[i].line) {
      std::size_t k = j;
      while (k < group.size() && group[k].line == group[i].line && group[k].log == group[j].log) ++k;
      most = std::max(most, k - j);
      j = k;
    }
    for (std::size_t n = 0; n < most; ++n) tally.Count(group[i].record);
    figures.repeated += static_cast<long long>(j - i - most);
    i = j;
  }
  group.clear();
}

}  // namespace

std::int32_t DayKey(std::int32_t year, std::int32_t month, std::int32_t day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return 0;
  return year * 10000 + month * 100 + day;
}

LogFigures MergeDoorLogs(std::vector<LogSource>& logs, std::size_t blockSize) {
  LogFigures figures;
  Tally tally(figures);
  std::vector<Cursor> cursors(logs.size());
  // The merged log's first line is the earliest of the logs' first lines;
  // a first line without a time comes after every dated one.
  std::optional<RecordTime> firstTime;
  bool haveFirst = false;
  for (std::size_t i = 0; i < logs.size(); ++i) {
    Cursor& cursor = cursors[i];
    cursor.reader = std::make_unique<LogLineReader>(logs[i], blockSize);
    std::string_view first;
    if (!cursor.reader->Next(first)) continue;
    RecordTime time;
    const bool dated = TimeOfLine(first, time);
    if (!haveFirst || (dated && (!firstTime || time < *firstTime))) {
      haveFirst = true;
      figures.fromDate = FromDateOf(first);
      if (dated) {
        firstTime = time;
        if (DayKey(time.year, time.month, time.day) != 0) {
          figures.fromYear = time.year;
          figures.fromMonth = time.month;
          figures.fromDay = time.day;
        }
      }
    }
    if (ReadLogoutRecord(first, cursor.record)) {
      cursor.line = first;
      cursor.live = true;
    } else {
      cursor.Advance();
    }
  }

  std::vector<GroupRecord> group;
  for (;;) {
    Cursor* earliest = nullptr;
    std::size_t live = 0;
    for (Cursor& cursor : cursors) {
      if (!cursor.live) continue;
      ++live;
      if (earliest == nullptr || cursor.record.time < earliest->record.time) earliest = &cursor;
    }
    if (earliest == nullptr) break;
    if (live == 1) {
      // The other logs have ended: nothing left to meet twice.
      do tally.Count(earliest->record);
      while (earliest->Advance());
      break;
    }
    const RecordTime time = earliest->record.time;
    std::size_t holders = 0;
    for (Cursor& cursor : cursors) holders += cursor.live && cursor.record.time == time;
    if (holders == 1) {
      // No other log has a record of this time: it counts as it is.
      do tally.Count(earliest->record);
      while (earliest->Advance() && earliest->record.time == time);
      continue;
    }
    for (std::size_t i = 0; i < cursors.size(); ++i) {
      Cursor& cursor = cursors[i];
      while (cursor.live && cursor.record.time == time) {
        group.push_back({std::string(cursor.line), i, cursor.record});
        cursor.Advance();
      }
    }
    CountGroup(group, tally, figures);
  }
  for (const Cursor& cursor : cursors) figures.lineCount += cursor.reader->LinesRead();
  return figures;
}

void PutIntoTable(const LogFigures& figures, DoorTable& table) {
  for (int door = 1; door <= kMaxDoors; ++door) {
    const auto n = static_cast<std::size_t>(door);
    table[door].doorMinutes = static_cast<std::int32_t>(
        std::min<std::uint64_t>(figures.minutes[n], std::numeric_limits<std::int32_t>::max()));
    table[door].doorOpens = static_cast<std::uint16_t>(
        std::min<std::uint64_t>(figures.opens[n], std::numeric_limits<std::uint16_t>::max()));
  }
}

}  // namespace hgearlog
