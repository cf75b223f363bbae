/*
 * Builds the whole usage page in one string, from the head with its inline style to the footer.
 * UsagePage writes the period and the totals, then has the door section and the time section
 * append their bars and tables to the same string. Text is escaped as it goes in, code page 437
 * text after conversion to UTF-8, while date labels of digits and hyphens go in as they are. Bars
 * are scaled in whole pixels against one top value per chart.
 */
#include "logrep/usage_page.h"

#include <algorithm>
#include <cstdio>

#include "common/product.h"
#include "platform/host/cp437.h"

namespace hgearlog {
namespace {

// The 400px track and the 120px chart height repeat kDoorBarPixels and kTimeBarPixels; change them
// together, or the longest bars no longer match their box.
constexpr std::string_view kStyle = R"(
body { font-family: sans-serif; margin: 2em; color: #111; background: #fff; }
h1 { font-size: 1.6em; margin-bottom: 0.2em; }
h2 { font-size: 1.2em; margin-top: 1.6em; }
.doors { margin: 0.6em 0; }
.door { display: flex; align-items: center; height: 24px; }
.door .name { width: 12em; overflow: hidden; white-space: nowrap; }
.door .track { width: 400px; height: 16px; }
.door .bar { display: block; height: 16px; background: #1f5fbf; }
.door .value { margin-left: 0.6em; }
.time { display: flex; align-items: flex-end; height: 120px; gap: 2px; margin: 0.6em 0;
        border-bottom: 1px solid #666; overflow-x: auto; }
.time .bar { flex: 0 0 auto; width: 8px; background: #2f8f4f; }
.time.monthly .bar { width: 6px; }
table { border-collapse: collapse; margin: 0.6em 0; }
th, td { border: 1px solid #999; padding: 0.2em 0.6em; }
td.n, th.n { text-align: right; }
caption { text-align: left; font-weight: bold; padding-bottom: 0.3em; }
footer { margin-top: 2em; font-size: 0.9em; color: #444; }
)";

// Converts first, so that HtmlEscaped gets the UTF-8 it expects. The result is ready markup and
// must not be escaped again.
std::string Text(std::string_view cp437) { return HtmlEscaped(platform::Cp437ToUtf8(cp437)); }

std::string Number(long long n) { return std::to_string(n); }

// SharePercent has already rounded to one decimal, so the page shows the same figure as the JSON:
// a share of 0.12345 becomes 123.95, is cut to 123 and prints as 12.3%.
std::string Percent(double share) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f%%", SharePercent(share));
  return text;
}

// Already escaped, so callers insert it as it is; a door without a name is shown by its number.
std::string DoorLabel(const RankedDoor& door) {
  return door.name.empty() ? "Door " + Number(door.number) : Text(door.name);
}

// Rounds value * most / top to the nearest pixel in integers, by doubling and adding top before
// the division: 2 of 3 minutes at 400 pixels is (1600 + 3) / 6 = 267. A zero top returns early,
// which keeps the division defined. A very small value can round to 0.
long long Pixels(long long value, long long top, int most) {
  if (top <= 0 || value <= 0) return 0;
  return std::clamp((value * most * 2 + top) / (top * 2), 0LL, static_cast<long long>(most));
}

void AddDoorChart(std::string& out, const UsageReport& report) {
  out += "<h2 id=\"doors-heading\">Minutes per door</h2>\n";
  if (report.doors.empty()) {
    out += "<p class=\"none\">No door was used in this period.</p>\n";
    return;
  }
  // The doors come in ranking order, so the first one sets the scale. front() needs an element,
  // which the return above ensures.
  const long long top = report.doors.front().minutes;
  out += "<div class=\"doors\" aria-hidden=\"true\">\n";
  for (const RankedDoor& door : report.doors) {
    out += "<div class=\"door\"><span class=\"name\">" + DoorLabel(door) +
           "</span><span class=\"track\"><span class=\"bar\" style=\"width:" +
           Number(Pixels(door.minutes, top, kDoorBarPixels)) + "px\"></span></span><span class=\"value\">" +
           Number(door.minutes) + " min</span></div>\n";
  }
  out += "</div>\n";
  // This one flag decides the ending columns in the head, the body and the foot alike, so that
  // their column counts agree.
  const bool endings = report.sessionLog.found;
  out += "<table aria-labelledby=\"doors-heading\">\n<caption>Doors by minutes used</caption>\n<thead><tr>"
         "<th scope=\"col\" class=\"n\">Rank</th><th scope=\"col\">Door</th><th scope=\"col\" class=\"n\">Number</th>"
         "<th scope=\"col\" class=\"n\">Minutes</th><th scope=\"col\" class=\"n\">Sessions</th>"
         "<th scope=\"col\" class=\"n\">Share</th>";
  if (endings) {
    for (std::size_t end = 0; end < kSessionEnds; ++end)
      out += "<th scope=\"col\" class=\"n\">" + HtmlEscaped(SessionEndText(static_cast<SessionEnd>(end))) + "</th>";
  }
  out += "</tr></thead>\n<tbody>\n";
  for (const RankedDoor& door : report.doors) {
    out += "<tr><td class=\"n\">" + Number(door.rank) + "</td><th scope=\"row\">" + DoorLabel(door) +
           "</th><td class=\"n\">" + Number(door.number) + "</td><td class=\"n\">" + Number(door.minutes) +
           "</td><td class=\"n\">" + Number(door.sessions) + "</td><td class=\"n\">" + Percent(door.share) + "</td>";
    if (endings) {
      for (long long count : door.ended) out += "<td class=\"n\">" + Number(count) + "</td>";
    }
    out += "</tr>\n";
  }
  // The total share is written outright, not summed from the rows, whose rounded percentages need
  // not add up to 100.0.
  out += "</tbody>\n<tfoot><tr><th scope=\"row\" colspan=\"3\">Total</th><td class=\"n\">" +
         Number(report.totalMinutes) + "</td><td class=\"n\">" + Number(report.totalSessions) +
         "</td><td class=\"n\">" + (report.totalMinutes > 0 ? "100.0%" : "0.0%") + "</td>";
  if (endings) out += "<td colspan=\"" + Number(kSessionEnds) + "\"></td>";
  out += "</tr></tfoot>\n</table>\n";
  if (endings && report.sessionLog.skipped > 0)
    out += "<p>" + Number(report.sessionLog.skipped) + " lines of the session log were no session record.</p>\n";
}

void AddTimeChart(std::string& out, const UsageReport& report) {
  const char* unit = report.monthly ? "month" : "day";
  out += std::string("<h2 id=\"time-heading\">Minutes per ") + unit + "</h2>\n";
  if (report.chart.empty()) {
    out += "<p class=\"none\">No door was used in this period.</p>\n";
    return;
  }
  // The buckets are in date order, not by size, so the tallest has to be searched for. If all are
  // zero, top stays 0 and Pixels gives no height.
  long long top = 0;
  for (const TimeBucket& bucket : report.chart) top = std::max(top, bucket.minutes);
  out += std::string("<div class=\"time") + (report.monthly ? " monthly" : "") + "\" aria-hidden=\"true\">";
  for (const TimeBucket& bucket : report.chart) {
    out += "<span class=\"bar\" style=\"height:" + Number(Pixels(bucket.minutes, top, kTimeBarPixels)) +
           "px\" title=\"" + bucket.label + ": " + Number(bucket.minutes) + " min\"></span>";
  }
  out += "</div>\n";
  out += std::string("<table aria-labelledby=\"time-heading\">\n<caption>Minutes and sessions per ") + unit +
         "</caption>\n<thead><tr><th scope=\"col\">" + (report.monthly ? "Month" : "Day") +
         "</th><th scope=\"col\" class=\"n\">Minutes</th><th scope=\"col\" class=\"n\">Sessions</th></tr></thead>\n"
         "<tbody>\n";
  for (const TimeBucket& bucket : report.chart) {
    out += "<tr><th scope=\"row\"><time datetime=\"" + bucket.label + "\">" + bucket.label + "</time></th><td class=\"n\">" +
           Number(bucket.minutes) + "</td><td class=\"n\">" + Number(bucket.sessions) + "</td></tr>\n";
  }
  out += "</tbody>\n</table>\n";
}

}  // namespace

// Working byte by byte suits UTF-8: the bytes of a multi-byte character are all 0x80 or above and
// cannot match one of the five ASCII characters. Both quotes are replaced, so the result also fits
// inside an attribute value.
std::string HtmlEscaped(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string UsagePage(const UsageReport& report) {
  // Without a record the period starts on the day of the run, so the through text serves as the
  // start text too.
  const std::string fromText = report.noRecord ? HtmlEscaped(report.throughText) : Text(report.fromText);
  const std::string period = "from " +
                             (report.from.Known() ? "<time datetime=\"" + IsoDate(report.from) + "\">" + fromText + "</time>"
                                                  : fromText) +
                             " through <time datetime=\"" + IsoDate(report.through) + "\">" +
                             HtmlEscaped(report.throughText) + "</time>";
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Door usage " + (report.noRecord ? HtmlEscaped(report.throughText) : Text(report.fromText)) +
      " through " + HtmlEscaped(report.throughText) + "</title>\n<style>" + std::string(kStyle) +
      "</style>\n</head>\n<body>\n<main>\n<h1>Door usage</h1>\n<p class=\"period\">Door history " + period + "</p>\n";
  if (report.noRecord) out += "<p class=\"none\">No door was used in this period.</p>\n";
  out += "<p class=\"totals\">Total time used in doors: <strong>" + Number(report.totalMinutes) +
         "</strong> minutes. Total number of sessions: <strong>" + Number(report.totalSessions) + "</strong>.</p>\n";
  AddDoorChart(out, report);
  AddTimeChart(out, report);
  out += "</main>\n<footer>Compiled by " + HtmlEscaped(common::kReporterName) + " " +
         HtmlEscaped(common::kVersion) + "</footer>\n</body>\n</html>\n";
  return out;
}

}  // namespace hgearlog
