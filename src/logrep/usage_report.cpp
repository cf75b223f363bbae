/*
 * Gathers the ranked door table, the day figures and the session log into one report that the page
 * and the JSON both read. BuildUsageReport sets the period first, then the totals, doors and days,
 * and then the chart, which FillChart derives from that period and the day figures. Days travel as
 * integer keys, year * 10000 + month * 100 + day, so key order is date order.
 */
#include "logrep/usage_report.h"

#include <chrono>
#include <cstdio>

namespace hgearlog {
namespace {

// Takes the key apart: 19910316 gives 1991, then 199103 % 100 = 3, then 16, printed as 1991-03-16.
std::string DayLabel(std::int32_t key) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", key / 10000, key / 100 % 100, key % 100);
  return text;
}

std::string MonthLabel(int year, int month) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d", year, month);
  return text;
}

std::chrono::sys_days DaysOf(const CalendarDate& date) {
  return std::chrono::year_month_day{std::chrono::year{date.year}, std::chrono::month{static_cast<unsigned>(date.month)},
                                     std::chrono::day{static_cast<unsigned>(date.day)}};
}

bool RealDate(const CalendarDate& date) {
  return date.Known() && std::chrono::year_month_day{std::chrono::year{date.year},
                                                     std::chrono::month{static_cast<unsigned>(date.month)},
                                                     std::chrono::day{static_cast<unsigned>(date.day)}}
                             .ok();
}

// The chart's bars: each day or month from the period's start to its end,
// or, without a start, each day that has logouts.
void FillChart(UsageReport& report, const LogFigures& figures) {
  // The RealDate checks come first because DaysOf relies on a valid year and month. A period that
  // ends before it starts also falls back to the days with logouts.
  if (!RealDate(report.from) || !RealDate(report.through) || DaysOf(report.through) < DaysOf(report.from)) {
    report.chart = report.days;
    return;
  }
  const auto first = DaysOf(report.from), last = DaysOf(report.through);
  // The difference leaves out one end, so below 62 means at most 62 bars: 1 January to 3 March
  // 1991 differs by 61 and gets days, while 4 March makes it 62 and gets months.
  if ((last - first).count() < kMostChartDays) {
    for (auto day = first; day <= last; day += std::chrono::days{1}) {
      const std::chrono::year_month_day date{day};
      const std::int32_t key = DayKey(static_cast<int>(date.year()), static_cast<int>(unsigned(date.month())),
                                      static_cast<int>(unsigned(date.day())));
      TimeBucket bucket{DayLabel(key), 0, 0};
      if (const auto found = figures.days.find(key); found != figures.days.end()) {
        bucket.minutes = found->second.minutes;
        bucket.sessions = found->second.sessions;
      }
      report.chart.push_back(bucket);
    }
    return;
  }
  report.monthly = true;
  for (int year = report.from.year, month = report.from.month;
       year < report.through.year || (year == report.through.year && month <= report.through.month);) {
    TimeBucket bucket{MonthLabel(year, month), 0, 0};
    // Bounds that take in every day key of the month: March 1991 runs from 19910300 to 19910399.
    const std::int32_t low = year * 10000 + month * 100, high = low + 99;
    for (auto day = figures.days.lower_bound(low); day != figures.days.end() && day->first <= high; ++day) {
      bucket.minutes += day->second.minutes;
      bucket.sessions += day->second.sessions;
    }
    report.chart.push_back(bucket);
    if (++month > 12) month = 1, ++year;
  }
}

}  // namespace

std::string IsoDate(const CalendarDate& date) {
  return DayLabel(date.year * 10000 + date.month * 100 + date.day);
}

UsageReport BuildUsageReport(const DoorTable& rankedTable, int listedCount, const LogFigures& figures,
                             std::string fromText, CalendarDate today, std::string throughText,
                             SessionLogFigures sessionLog) {
  UsageReport report;
  report.noRecord = figures.lineCount == 0;
  // With no lines in the logs the period becomes the single day of the run, and the start counts
  // as known.
  report.from = report.noRecord ? today : CalendarDate{figures.fromYear, figures.fromMonth, figures.fromDay};
  report.fromText = std::move(fromText);
  report.through = today;
  report.throughText = std::move(throughText);
  for (int k = 1; k <= listedCount; ++k) {
    report.totalMinutes += rankedTable[k].doorMinutes;
    report.totalSessions += rankedTable[k].doorOpens;
  }
  // A second pass, since a share needs the finished total; without any minutes it stays 0.
  for (int k = 1; k <= listedCount; ++k) {
    const DoorEntry& entry = rankedTable[k];
    RankedDoor door{k, entry.doorNumber, entry.doorName, entry.doorMinutes, entry.doorOpens, 0, {}};
    if (report.totalMinutes > 0) door.share = static_cast<double>(entry.doorMinutes) / static_cast<double>(report.totalMinutes);
    if (const auto found = sessionLog.perDoor.find(entry.doorNumber); found != sessionLog.perDoor.end())
      door.ended = found->second;
    report.doors.push_back(std::move(door));
  }
  for (const auto& [key, day] : figures.days) report.days.push_back({DayLabel(key), day.minutes, day.sessions});
  FillChart(report, figures);
  // Moved only now, because the loop over the doors still looks up perDoor.
  report.sessionLog = std::move(sessionLog);
  return report;
}

}  // namespace hgearlog
