/*
 * Turns a finished usage report into one indented JSON text that ends in a newline. Each section
 * is built as its own value and then moved into the final object. Keys come out in the order
 * written here, since ordered_json keeps insertion order, so reordering the initialisers changes
 * the output.
 */
#include "logrep/usage_json.h"

#include <nlohmann/json.hpp>

#include "platform/host/cp437.h"

namespace hgearlog {

std::string UsageJson(const UsageReport& report) {
  using Json = nlohmann::ordered_json;
  // An unknown start gives null for "from", so that a script can tell it from a date. The start
  // text here and the door names below are converted because dump throws on a string that is not
  // UTF-8.
  Json period = {{"from", report.from.Known() ? Json(IsoDate(report.from)) : Json(nullptr)},
                 {"through", IsoDate(report.through)},
                 {"fromText", platform::Cp437ToUtf8(report.fromText)},
                 {"throughText", report.throughText}};
  Json doors = Json::array();
  for (const RankedDoor& door : report.doors) {
    Json ended = Json::object();
    for (std::size_t end = 0; end < kSessionEnds; ++end)
      ended[std::string(SessionEndKeyword(static_cast<SessionEnd>(end)))] = door.ended[end];
    doors.push_back({{"rank", door.rank},
                     {"number", door.number},
                     {"name", platform::Cp437ToUtf8(door.name)},
                     {"minutes", door.minutes},
                     {"sessions", door.sessions},
                     {"share", SharePercent(door.share)},
                     {"ended", std::move(ended)}});
  }
  Json days = Json::array();
  for (const TimeBucket& day : report.days)
    days.push_back({{"date", day.label}, {"minutes", day.minutes}, {"sessions", day.sessions}});
  const Json figures = {
      {"period", std::move(period)},
      {"noRecord", report.noRecord},
      {"totals", {{"minutes", report.totalMinutes}, {"sessions", report.totalSessions}}},
      {"doors", std::move(doors)},
      {"days", std::move(days)},
      {"sessionLog",
       {{"found", report.sessionLog.found},
        {"sessions", report.sessionLog.sessions},
        {"skippedLines", report.sessionLog.skipped}}}};
  return figures.dump(2) + "\n";
}

}  // namespace hgearlog
