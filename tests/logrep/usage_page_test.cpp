/*
 * Checks the usage report from two sides: how UsagePage turns a filled report into HTML, and how
 * BuildUsageReport groups daily figures into chart buckets. The first test fills a report by hand,
 * so it needs no log; the second goes through the builder and never renders a page.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logrep/usage_page.h"
#include "logrep/usage_report.h"

namespace hgearlog {
namespace {

TEST(UsagePage, HostileNamesShowAsText) {
  EXPECT_EQ(HtmlEscaped("<script>alert('x') & \"y\"</script>"),
            "&lt;script&gt;alert(&#39;x&#39;) &amp; &quot;y&quot;&lt;/script&gt;");
  UsageReport report;
  report.from = report.through = {1991, 12, 21};
  report.fromText = report.throughText = "Dec 21, 1991";
  report.doors.push_back({1, 2, "<script>", 10, 1, 1.0, {}});
  report.totalMinutes = 10;
  report.totalSessions = 1;
  const std::string page = UsagePage(report);
  // Searches the whole page, so the page may hold no script element of its own either.
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;"), std::string::npos);
  // Nothing from elsewhere.
  for (const char* outside : {"src=", "href=", "url(", "@import", "http"})
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
}

// The time chart: each day of a short period, its days without logouts
// included; each month of a long one.
TEST(UsageReport, TheChartGivesEachDayOfAShortPeriodElseEachMonth) {
  LogFigures figures;
  figures.lineCount = 3;
  figures.fromYear = 1991, figures.fromMonth = 3, figures.fromDay = 30;
  // Days are keyed as year * 10000 + month * 100 + day, so March 30, 1991 is 19910330.
  figures.days[19910330] = {10, 1};
  figures.days[19910401] = {5, 2};
  DoorTable table;
  struct Case {
    CalendarDate today;
    bool monthly;
    std::vector<std::string> labels;
    std::vector<long long> minutes;
  } cases[] = {
      {{1991, 4, 1}, false, {"1991-03-30", "1991-03-31", "1991-04-01"}, {10, 0, 5}},
      {{1991, 6, 2}, true, {"1991-03", "1991-04", "1991-05", "1991-06"}, {10, 5, 0, 0}},
  };
  // Both cases share the same figures and differ only in today. Up to April 1 there are three
  // daily buckets, with 0 for March 31; up to June 2 the 65 days become four monthly ones, with 0
  // for May and June.
  for (const Case& c : cases) {
    const UsageReport report = BuildUsageReport(table, 0, figures, "Mar 30, 1991", c.today, "", {});
    EXPECT_EQ(report.monthly, c.monthly);
    std::vector<std::string> labels;
    std::vector<long long> minutes;
    for (const TimeBucket& bucket : report.chart) {
      labels.push_back(bucket.label);
      minutes.push_back(bucket.minutes);
    }
    EXPECT_EQ(labels, c.labels);
    EXPECT_EQ(minutes, c.minutes);
    EXPECT_EQ(report.days.size(), 2u);  // the JSON's days: those with logouts
  }
}

}  // namespace
}  // namespace hgearlog
