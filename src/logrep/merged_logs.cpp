#include "logrep/merged_logs.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>

#include "logrep/door_log_compiler.h"
#include "logrep/line_breaks.h"
#include "logrep/log_blocks.h"
#include "logrep/log_records.h"
#include "logrep/side_by_side_logs.h"

namespace hgearlog {
namespace {

// A log's place in the merge, or the place of a stretch of it in which the
// times do not go back: its next logout record.
struct Cursor {
  std::unique_ptr<LogSource> stretch;  // the stretch's own reading of the log
  std::unique_ptr<LogLineReader> reader;
  std::size_t log = 0;
  bool live = false;
  LogoutRecord record;
  std::string_view line;  // the record's line, valid until the cursor moves on
  // Where a record of an earlier time than the one before it begins, each
  // time one does, when the cursor is to note it.
  std::vector<std::uint64_t>* setBack = nullptr;
  std::optional<RecordTime> before;

  // Takes the line if it is a logout record.
  bool Take(std::string_view next) {
    if (!ReadLogoutRecord(next, record)) return false;
    if (setBack != nullptr) {
      if (before && record.time < *before) setBack->push_back(reader->LineStart());
      before = record.time;
    }
    line = next;
    return live = true;
  }
  // Moves to the next logout record; false at the log's end.
  bool Advance() {
    std::string_view next;
    while (reader->Next(next))
      if (Take(next)) return true;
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

// The merged log's first line is the earliest of the logs' first lines; a
// first line without a time comes after every dated one.
class FirstLineChoice {
 public:
  void Consider(std::string_view first, LogFigures& figures) {
    RecordTime time;
    const bool dated = TimeOfLine(first, time);
    if (chosen_ && !(dated && (!time_ || time < *time_))) return;
    chosen_ = true;
    figures.fromDate = FromDateOf(first);
    if (!dated) return;
    time_ = time;
    if (DayKey(time.year, time.month, time.day) != 0) {
      figures.fromYear = time.year;
      figures.fromMonth = time.month;
      figures.fromDay = time.day;
    }
  }

 private:
  std::optional<RecordTime> time_;
  bool chosen_ = false;
};

}  // namespace

std::int32_t DayKey(std::int32_t year, std::int32_t month, std::int32_t day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return 0;
  return year * 10000 + month * 100 + day;
}

namespace {

// Counts the records of the cursors in time order, a line that several logs
// hold as often as the log that holds it most often.
void MergeCursors(std::vector<Cursor>& cursors, LogFigures& figures) {
  Tally tally(figures);
  std::vector<GroupRecord> group;
  for (;;) {
    // The cursor with the earliest next record, and how many have one of that time.
    Cursor* earliest = nullptr;
    std::size_t live = 0, holders = 0;
    for (Cursor& cursor : cursors) {
      if (!cursor.live) continue;
      ++live;
      if (earliest == nullptr || cursor.record.time < earliest->record.time) {
        earliest = &cursor;
        holders = 1;
      } else if (cursor.record.time == earliest->record.time) {
        ++holders;
      }
    }
    if (earliest == nullptr) break;
    if (live == 1) {
      // The others have ended: nothing left to meet twice.
      do tally.Count(earliest->record);
      while (earliest->Advance());
      break;
    }
    const RecordTime time = earliest->record.time;
    if (holders == 1) {
      // No other cursor has a record of this time: it counts as it is.
      do tally.Count(earliest->record);
      while (earliest->Advance() && earliest->record.time == time);
      continue;
    }
    for (Cursor& cursor : cursors) {
      while (cursor.live && cursor.record.time == time) {
        group.push_back({std::string(cursor.line), cursor.log, cursor.record});
        cursor.Advance();
      }
    }
    CountGroup(group, tally, figures);
  }
}

// The smallest block of a stretch's reading: a few lines.
constexpr std::size_t kLeastStretchBlock = 4096;

LogFigures MergeSources(const std::vector<LogSource*>& logs, std::size_t blockSize) {
  LogFigures figures;
  std::vector<Cursor> cursors(logs.size());
  std::vector<std::vector<std::uint64_t>> setBack(logs.size());
  FirstLineChoice firstLine;
  for (std::size_t i = 0; i < logs.size(); ++i) {
    Cursor& cursor = cursors[i];
    cursor.reader = std::make_unique<LogLineReader>(*logs[i], blockSize);
    cursor.log = i;
    cursor.setBack = &setBack[i];
    std::string_view first;
    if (!cursor.reader->Next(first)) continue;
    firstLine.Consider(first, figures);
    if (!cursor.Take(first)) cursor.Advance();
  }
  MergeCursors(cursors, figures);
  for (const Cursor& cursor : cursors) figures.lineCount += cursor.reader->LinesRead();
  std::size_t stretches = 0;
  for (const auto& starts : setBack) stretches += starts.size() + 1;
  // One log alone counts every record whatever its order.
  if (logs.size() == 1 || stretches == logs.size()) return figures;

  // A clock set back: a record may meet its twin in another log only
  // after the merge has passed its time. Each stretch in which the times
  // do not go back is merged as a log of its own, and the records of one
  // log count as that log's, so that a line counts once if and only if
  // another log holds it too.
  LogFigures counted;
  counted.fromDate = figures.fromDate;
  counted.fromYear = figures.fromYear;
  counted.fromMonth = figures.fromMonth;
  counted.fromDay = figures.fromDay;
  counted.lineCount = figures.lineCount;
  const std::size_t stretchBlock = std::max(kLeastStretchBlock, blockSize / stretches);
  std::vector<Cursor> stretchCursors;
  stretchCursors.reserve(stretches);
  for (std::size_t i = 0; i < logs.size(); ++i) {
    for (std::size_t k = 0; k <= setBack[i].size(); ++k) {
      Cursor& cursor = stretchCursors.emplace_back();
      const std::uint64_t from = k == 0 ? 0 : setBack[i][k - 1];
      const std::uint64_t to = k < setBack[i].size() ? setBack[i][k] : ~std::uint64_t{0};
      cursor.stretch = std::make_unique<LogSource>(*logs[i], from, to);
      cursor.reader = std::make_unique<LogLineReader>(*cursor.stretch, stretchBlock);
      cursor.log = i;
      cursor.Advance();
    }
  }
  MergeCursors(stretchCursors, counted);
  return counted;
}

// The logs read side by side the quick way, else merged record by record;
// the start date from the logs' first lines.
LogFigures ReadQuicklyElseMerge(const std::vector<LogSource*>& logs, std::size_t blockSize, bool withDays) {
  SideBySideReading reading;
  if (!ReadSideBySide(logs, blockSize, withDays, reading)) {
    for (LogSource* log : logs) log->Rewind();
    return MergeSources(logs, blockSize);
  }
  FirstLineChoice firstLine;
  for (const std::optional<std::string>& line : reading.firstLines)
    if (line) firstLine.Consider(*line, reading.figures);
  return std::move(reading.figures);
}

// A log as the quick readings find it first: a plain one's first and last
// bytes and the times its records span by them; a compressed one read
// through alone, which gives its figures and the times its records span.
struct LogEnds {
  std::string head;  // its first bytes
  std::string tail;  // its last bytes
  std::uint64_t bytes = 0;
  bool ranged = false;  // first and last hold its records' times
  RecordTime first, last;
  std::optional<SideBySideReading> alone;  // a compressed log's reading

  // Whether it has a line at all.
  bool HasLines() const { return alone ? alone->firstLines.front().has_value() : !head.empty() && head[0] != kLogEnd; }
  std::string_view FirstLine() const {
    if (alone) return *alone->firstLines.front();
    const char* end = FindLineEnd(head.data(), head.data() + head.size());
    return std::string_view(head.data(), std::min(static_cast<std::size_t>(end - head.data()), kMaxLogLineLength));
  }
};

// The head and the tail are long enough to hold a few whole lines, however
// long each is looked at.
constexpr std::size_t kEndBytes = 4 * (kMaxLogLineLength + 2);

// The time of the first logout record among the whole lines of `bytes`
// (the last line counts as whole when `whole`); false when none is there.
bool FirstRecordTime(std::string_view bytes, bool whole, RecordTime& time) {
  while (!bytes.empty()) {
    const char* end = FindLineEnd(bytes.data(), bytes.data() + bytes.size());
    const auto length = static_cast<std::size_t>(end - bytes.data());
    if (length == bytes.size() && !whole) return false;
    LogoutRecord record;
    if (ReadLogoutRecord(bytes.substr(0, std::min(length, kMaxLogLineLength)), record)) {
      time = record.time;
      return true;
    }
    bytes.remove_prefix(std::min(length + 1, bytes.size()));
  }
  return false;
}

// The times a plain log's records span by its ends, from its first logout
// record's and the latest of its last lines' (a door start or any other
// line has no say: the merge goes by the records alone); none when a Ctrl-Z
// may have left bytes after the log's end, or its ends hold no record. The
// records between are only taken to lie in the span: a reading of the log
// checks that they do.
void FindSpan(LogEnds& log) {
  log.ranged = false;
  if (log.head.find(kLogEnd) != std::string::npos || log.tail.find(kLogEnd) != std::string::npos ||
      !FirstRecordTime(log.head, log.bytes <= log.head.size(), log.first))
    return;
  std::string_view tail(log.tail);
  // Unless the tail is the whole log, its first line may be cut at its start.
  if (log.bytes > tail.size()) {
    const char* end = FindLineEnd(tail.data(), tail.data() + tail.size());
    tail.remove_prefix(static_cast<std::size_t>(end - tail.data()));
  }
  while (!tail.empty()) {
    const char* end = FindLineEnd(tail.data(), tail.data() + tail.size());
    const auto length = static_cast<std::size_t>(end - tail.data());
    LogoutRecord record;
    if (ReadLogoutRecord(tail.substr(0, std::min(length, kMaxLogLineLength)), record) &&
        (!log.ranged || log.last < record.time)) {
      log.last = record.time;
      log.ranged = true;
    }
    tail.remove_prefix(std::min(length + 1, tail.size()));
  }
  if (log.ranged && log.last < log.first) log.ranged = false;
}

// A plain log's span from its ends, read where they lie; a compressed one
// read through alone, its span that of its records.
void FindEnds(LogSource& source, std::size_t blockSize, bool withDays, LogEnds& log) {
  if (source.ReadEnds(log.head, log.tail, log.bytes, kEndBytes, kEndBytes)) {
    FindSpan(log);
    return;
  }
  log.alone.emplace();
  ReadSideBySide({&source}, blockSize, withDays, *log.alone);
  const std::optional<TimeSpan>& span = log.alone->recordSpans.front();
  log.ranged = span.has_value();
  if (span) {
    log.first = span->first;
    log.last = span->last;
  }
}

// Which logs' spans meet another's: those may hold the same records. A log
// without lines holds none.
std::vector<bool> LogsThatMeet(const std::vector<std::unique_ptr<LogEnds>>& logs) {
  auto meet = [](const LogEnds& a, const LogEnds& b) {
    return a.HasLines() && b.HasLines() && (!a.ranged || !b.ranged || !(a.last < b.first || b.last < a.first));
  };
  std::vector<bool> meeting(logs.size(), false);
  for (std::size_t i = 0; i < logs.size(); ++i) {
    for (std::size_t j = 0; j < logs.size() && !meeting[i]; ++j) meeting[i] = j != i && meet(*logs[i], *logs[j]);
  }
  return meeting;
}

void AddFigures(const LogFigures& part, LogFigures& figures) {
  for (std::size_t door = 1; door <= kMaxDoors; ++door) {
    figures.minutes[door] += part.minutes[door];
    figures.opens[door] += part.opens[door];
  }
  for (const auto& [key, day] : part.days) {
    DayFigures& sum = figures.days[key];
    sum.minutes += day.minutes;
    sum.sessions += day.sessions;
  }
  figures.lineCount += part.lineCount;
  figures.repeated += part.repeated;
}

// The figures at the speed of reading each log alone: a log whose span
// meets no other's read alone (a compressed one already is), the others
// together. That holds while every record lies in its log's span, which
// the reading checks: else all are read together.
LogFigures ReadLogs(std::vector<LogSource>& logs, std::size_t blockSize, bool withDays) {
  std::vector<std::unique_ptr<LogEnds>> ends;
  for (LogSource& source : logs) {
    ends.push_back(std::make_unique<LogEnds>());
    FindEnds(source, blockSize, withDays, *ends.back());
  }
  const std::vector<bool> meeting = LogsThatMeet(ends);
  auto allTogether = [&logs, blockSize, withDays] {
    std::vector<LogSource*> all;
    for (LogSource& log : logs) {
      log.Rewind();
      all.push_back(&log);
    }
    return ReadQuicklyElseMerge(all, blockSize, withDays);
  };
  std::vector<LogSource*> together;
  std::vector<std::optional<TimeSpan>> spans;
  bool anyAlone = false;
  LogFigures figures;
  for (std::size_t i = 0; i < logs.size(); ++i) {
    LogEnds& log = *ends[i];
    const std::optional<TimeSpan> span =
        log.ranged ? std::optional<TimeSpan>(TimeSpan{log.first, log.last}) : std::nullopt;
    if (meeting[i]) {
      if (log.alone) logs[i].Rewind();
      together.push_back(&logs[i]);
      spans.push_back(span);
      continue;
    }
    anyAlone = anyAlone || log.HasLines();
    if (!log.alone) {
      log.alone.emplace();
      ReadSideBySide({&logs[i]}, blockSize, withDays, *log.alone, {span});
      if (log.alone->outsideSpan) return allTogether();
    }
    AddFigures(log.alone->figures, figures);
  }
  if (!together.empty()) {
    if (!anyAlone) {
      AddFigures(ReadQuicklyElseMerge(together, blockSize, withDays), figures);
    } else {
      SideBySideReading reading;
      if (!ReadSideBySide(together, blockSize, withDays, reading, spans) || reading.outsideSpan) return allTogether();
      AddFigures(reading.figures, figures);
    }
  }
  FirstLineChoice firstLine;
  for (const auto& log : ends)
    if (log->HasLines()) firstLine.Consider(log->FirstLine(), figures);
  return figures;
}

}  // namespace

LogFigures MergeDoorLogs(std::vector<LogSource>& logs, std::size_t blockSize) {
  std::vector<LogSource*> sources;
  for (LogSource& log : logs) sources.push_back(&log);
  return MergeSources(sources, blockSize);
}

LogFigures ReadDoorLogFigures(std::vector<LogSource>& logs, std::size_t blockSize) {
  return ReadLogs(logs, blockSize, true);
}

LogFigures ReadDoorLogTotals(std::vector<LogSource>& logs, std::size_t blockSize) {
  return ReadLogs(logs, blockSize, false);
}

void PutIntoTable(const LogFigures& figures, DoorTable& table) {
  PutTotals(figures.minutes, figures.opens, table);
}

}  // namespace hgearlog
