#pragma once
// The lines of a door log one at a time, and the logout records among them,
// for reading several logs side by side in time order. Lines end at CR LF,
// LF or a lone CR, a Ctrl-Z ends the log, and a line is looked at up to
// kMaxLogLineLength characters, as the bulletins' reading does.

#include <tuple>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "logrep/log_source.h"
#include "logrep/logout_time.h"

namespace hgearlog {

// When a record was written, as its words give it: year, month, day, hour,
// minute, second, compared in that order.
struct RecordTime {
  std::int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // The six in one number, in the same order, for the usual ranges (a year
  // below 2^20, the rest below 256); -1 when Pack found one outside them or
  // was not called. Only a speed-up: without it the fields are compared.
  std::int64_t packed = -1;

  void Pack() {
    const bool usual = (static_cast<std::uint32_t>(year) >> 20 | static_cast<std::uint32_t>(month) >> 8 |
                        static_cast<std::uint32_t>(day) >> 8 | static_cast<std::uint32_t>(hour) >> 8 |
                        static_cast<std::uint32_t>(minute) >> 8 | static_cast<std::uint32_t>(second) >> 8) == 0;
    packed = usual ? static_cast<std::int64_t>(year) << 40 | static_cast<std::int64_t>(month) << 32 |
                         static_cast<std::int64_t>(day) << 24 | hour << 16 | minute << 8 | second
                   : -1;
  }
  auto Fields() const { return std::tie(year, month, day, hour, minute, second); }
  friend bool operator==(const RecordTime& a, const RecordTime& b) {
    return (a.packed | b.packed) >= 0 ? a.packed == b.packed : a.Fields() == b.Fields();
  }
  friend bool operator<(const RecordTime& a, const RecordTime& b) {
    return (a.packed | b.packed) >= 0 ? a.packed < b.packed : a.Fields() < b.Fields();
  }
};

// The time as TimeKeyOf gives it, and back (for a key other than kNoTimeKey).
inline std::uint64_t TimeKeyOf(const RecordTime& t) {
  return TimeKeyOf(t.year, t.month, t.day, t.hour, t.minute, t.second);
}
inline RecordTime RecordTimeOfKey(std::uint64_t key) {
  RecordTime time{YearOfKey(key), MonthOfKey(key), DayOfKey(key), HourOfKey(key), MinuteOfKey(key), SecondOfKey(key)};
  time.Pack();
  return time;
}

// What a logout record counts for: the numbers of its first nine words.
struct LogoutRecord {
  std::int32_t door = 0;
  std::uint16_t minutes = 0;
  RecordTime time;
};

// The time of a line of either kind from its words 3 to 9 (month, day,
// year, weekday, hour, minute, second); false when one is not a number.
bool TimeOfLine(std::string_view line, RecordTime& time);

// A line whose first nine words are each a whole number by the integer
// rule, as every logout record is; false for a door start or any other line.
bool ReadLogoutRecord(std::string_view line, LogoutRecord& record);
// The same, for a line of which 32 bytes from its start can be read, as in
// a block the quick reading goes through.
bool ReadLogoutRecordInBlock(std::string_view line, LogoutRecord& record);

class LogLineReader {
 public:
  LogLineReader(LogSource& source, std::size_t blockSize);
  // The next line, valid until the next call; false at the log's end.
  bool Next(std::string_view& line);
  long long LinesRead() const { return lines_; }
  // Where in the text the line Next gave last begins.
  std::uint64_t LineStart() const { return lineStart_; }

 private:
  bool Refill();

  LogSource& source_;
  std::vector<char> block_;
  std::size_t at_ = 0, size_ = 0;
  std::uint64_t blockStart_ = 0;  // where in the text the block begins
  std::uint64_t lineStart_ = 0;
  std::string carry_;          // a line that runs past the block, as far as it is looked at
  bool skipLineFeed_ = false;  // a CR ended the last block: a LF next belongs to it
  bool ended_ = false;
  long long lines_ = 0;
};

}  // namespace hgearlog
