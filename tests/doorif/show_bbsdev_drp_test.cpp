// What hgears --show says of a BBSDEV.DRP: the rules its readers keep (a
// byte-order mark, bytes that are no UTF-8, a CR alone and a newer major
// version refused; a newer minor version's lines at the end only noted),
// each finding with its severity, and its UTF-8 texts shown as UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doorif/dropfiles/bbsdev_drp.h"
#include "doorif/inspect/file_decoder.h"
#include "doorif/inspect/report_json.h"
#include "dropfiles_records.h"

namespace {

using hgears::inspect::FileReport;

std::string Good() {
  auto r = dropfiles_test::RemoteAnsiCaller();
  r.call.callerName = "J\x94RG";  // code page 437: JöRG
  return hgears::BuildBbsdevDrp(r.call, r.host, r.settings, r.user, 7, platform::DateTime{2027, 1, 4, 1, 6, 10, 0, 0});
}

std::string WithLine(std::string bytes, std::size_t n, const std::string& line) {
  std::size_t start = 0;
  for (std::size_t i = 1; i < n; ++i) start = bytes.find("\r\n", start) + 2;
  return bytes.replace(start, bytes.find("\r\n", start) - start, line);
}

// Every finding, after the place it is about; a note says so.
std::vector<std::string> Findings(const FileReport& report) {
  std::vector<std::string> all;
  auto said = [](const hgears::inspect::Finding& f) { return (f.IsFault() ? "" : "(note) ") + f.text; };
  for (const auto& finding : report.findings) all.push_back("file: " + said(finding));
  for (const auto& row : report.rows) {
    for (const auto& finding : row.value.findings) all.push_back("line " + std::to_string(row.at.line) + ": " + said(finding));
  }
  return all;
}

TEST(ShowBbsdevDrp, WhatItsWriterWroteIsShownInUtf8WithNothingFlagged) {
  const FileReport report = hgears::inspect::InspectFile("bbsdev.drp", Good(), {});
  EXPECT_EQ(report.format, "BBSDEV.DRP, version 1.0 (19 lines)");
  EXPECT_TRUE(Findings(report).empty()) << Findings(report).front();
  ASSERT_EQ(report.rows.size(), 19u);
  EXPECT_EQ(report.rows[1].value.shown, "socket (an inherited socket)");
  EXPECT_EQ(report.rows[3].value.shown, "\"J\xC3\xB6RG\"");
  EXPECT_EQ(report.rows[10].value.shown, "2027-01-04T06:55:00Z (4 Jan 2027 06:55:00 UTC)");
  EXPECT_EQ(report.summary.front(), "Caller \"J\xC3\xB6RG\", security 50.");
  EXPECT_NE(hgears::inspect::JsonReport(report).find("\"value\":\"J\xC3\xB6RG\""), std::string::npos);
}

TEST(ShowBbsdevDrp, EachRuleOfItsReadersIsFlaggedWithItsWeight) {
  const std::string good = Good();
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> findings;
  };
  const Case cases[] = {
      {"a byte-order mark", "\xEF\xBB\xBF" + good,
       {"file: begins with a byte-order mark (EF BB BF), which a reader of the file refuses"}},
      {"a CR alone", good.substr(0, good.size() - 1), {"file: line 19 ends in CR alone, not CR LF"}},
      {"bytes that are no UTF-8", WithLine(good, 4, "J\x94RG"),
       {"file: line 4 holds bytes that are no UTF-8, which a reader of the file refuses"}},
      {"a newer major version", WithLine(good, 1, "2.0"),
       {"line 1: is a newer major version than 1.0: a reader of version 1 refuses the file"}},
      {"a newer minor version with a line more", WithLine(good, 1, "1.2") + "extra\r\n",
       {"file: (note) line 20 follows the 19 lines of version 1.0: a newer minor version's, which a reader of 1.0 "
        "leaves unread",
        "line 1: (note) is a newer minor version than 1.0: it may only add lines at the end, which readers of 1.0 "
        "leave unread"}},
      {"version 1.0 with a line more", good + "extra\r\n", {"file: has 20 lines; the layout has 19"}},
      {"no version", WithLine(good, 1, "one"), {"line 1: is not a version (MAJOR.MINOR, as 1.0)"}},
      {"a deadline with an offset", WithLine(good, 11, "2027-01-04T09:06:10+02:00"),
       {"line 11: is not a time in UTC (RFC 3339: YYYY-MM-DDTHH:MM:SSZ)"}},
      {"an empty alias", WithLine(good, 4, ""), {"line 4: is empty; a door takes it never to be"}},
      {"a socket without its descriptor", WithLine(good, 3, ""),
       {"line 3: is empty: a door on a socket takes its descriptor from here"}},
      {"a local call with a descriptor", WithLine(good, 2, "local"),
       {"line 3: (note) is left unread: a door on local takes no parameter"}},
  };
  for (const Case& c : cases) {
    const FileReport report = hgears::inspect::InspectFile("BBSDEV.DRP", c.bytes, {});
    EXPECT_EQ(Findings(report), c.findings) << c.what;
  }
}

// A Ctrl-Z ends nothing in a UTF-8 file: the lines after it are read.
TEST(ShowBbsdevDrp, CtrlZIsAControlByteNotTheEnd) {
  const FileReport report = hgears::inspect::InspectFile("BBSDEV.DRP", WithLine(Good(), 13, "en-US\x1A"), {});
  EXPECT_EQ(Findings(report), std::vector<std::string>{"line 13: holds control bytes"});
}

TEST(ShowBbsdevDrp, DeadlineRunsPastMidnightAndTheYearInUtc) {
  // 23:50 two hours east of UTC, 30 minutes: 22:20 UTC the same day.
  platform::DateTime late{2026, 12, 31, 4, 23, 50, 0, 0};
  late.utcOffsetSeconds = 7200;
  EXPECT_EQ(hgears::UtcDeadline(late, 30), "2026-12-31T22:20:00Z");
  // Five hours west, past midnight and the year: 2027-01-01T05:20:00Z.
  late.utcOffsetSeconds = -5 * 3600;
  EXPECT_EQ(hgears::UtcDeadline(late, 30), "2027-01-01T05:20:00Z");
  EXPECT_EQ(hgears::UtcDeadline(platform::DateTime{2024, 2, 28, 3, 23, 0, 0, 0}, 24 * 60 + 5), "2024-02-29T23:05:00Z");
  EXPECT_EQ(hgears::UtcDeadline(platform::DateTime{2027, 1, 4, 1, 6, 0, 0, 0}, -5), "2027-01-04T06:00:00Z");
}

}  // namespace
