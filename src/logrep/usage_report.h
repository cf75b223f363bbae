#pragma once
// The figures of the web page and the JSON: the period, the doors in the
// bulletin's ranking with their minutes, sessions, share and how their
// sessions ended, the totals, and the minutes of each day or month.

#include <cstdint>
#include <string>
#include <vector>

#include "logrep/door_table.h"
#include "logrep/merged_logs.h"
#include "logrep/session_log.h"

namespace hgearlog {

struct CalendarDate {
  std::int32_t year = 0, month = 0, day = 0;
  bool Known() const { return year != 0; }
};
// "1991-03-16".
std::string IsoDate(const CalendarDate& date);

struct RankedDoor {
  int rank = 0;
  int number = 0;
  std::string name;  // as GTDDIR.BBS gives it, code page 437
  std::int32_t minutes = 0;
  std::uint16_t sessions = 0;
  double share = 0;  // of the total minutes, 0 to 1
  SessionEndCounts ended{};
};

// A bar of the time chart: a day, or a month when the period is long.
struct TimeBucket {
  std::string label;  // "1991-03-16" or "1991-03"
  long long minutes = 0;
  long long sessions = 0;
};

struct UsageReport {
  CalendarDate from;     // the first record's date; unknown when it has none
  std::string fromText;  // as the bulletins give it ("Mar 16, 1991")
  CalendarDate through;  // the day of the run
  std::string throughText;
  bool noRecord = false;  // the logs hold no record at all
  std::vector<RankedDoor> doors;
  long long totalMinutes = 0, totalSessions = 0;
  std::vector<TimeBucket> days;  // every day with a logout, in order
  bool monthly = false;          // the chart's buckets are months
  std::vector<TimeBucket> chart;
  SessionLogFigures sessionLog;
};

// A share as a percentage with one decimal, as the page and the JSON give it.
inline double SharePercent(double share) { return static_cast<double>(static_cast<long long>(share * 1000.0 + 0.5)) / 10.0; }

// The chart gives each day of a period of up to this many days, else each month.
inline constexpr int kMostChartDays = 62;

UsageReport BuildUsageReport(const DoorTable& rankedTable, int listedCount, const LogFigures& figures,
                             std::string fromText, CalendarDate today, std::string throughText,
                             SessionLogFigures sessionLog);

}  // namespace hgearlog
