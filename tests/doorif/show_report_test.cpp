// What --show writes: aligned rows that wrap within 80 columns on a
// terminal, one JSON object a file, bulletins as a caller sees them, and the
// findings a file's directory gives it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doorif/dropfiles/door_sys.h"
#include "doorif/inspect/bulletin_view.h"
#include "doorif/inspect/directory_checks.h"
#include "doorif/inspect/file_decoder.h"
#include "doorif/inspect/report_json.h"
#include "doorif/inspect/report_text.h"
#include "dropfiles_records.h"

namespace {

using hgears::inspect::BulletinLines;

// The text after the last newline is dropped and empty lines are kept, so "a\n\nb" gives "a" and
// "". Callers here index into the result, so an empty row must keep its place.
std::vector<std::string> OutputLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Terminal columns, not bytes: a sequence from ESC up to its 'm' counts nothing, and neither does
// a UTF-8 continuation byte (10xxxxxx). "\x1b[1mAB\x1b[0m" is 2 columns. A sequence ending in
// another letter would swallow text up to the next 'm'.
std::size_t Columns(const std::string& text) {
  std::size_t columns = 0;
  bool inEscape = false;
  for (char c : text) {
    if (c == '\x1b') inEscape = true;
    if (!inEscape && (static_cast<unsigned char>(c) & 0xC0) != 0x80) ++columns;
    // Cleared only after the count above, so the closing 'm' itself is not counted.
    if (inEscape && c == 'm') inEscape = false;
  }
  return columns;
}

// Both the text and the JSON test read this one report. The city is wider than an 80-column row
// and so must wrap, and the zero minutes bring out a finding on a field.
hgears::inspect::FileReport DoorSysWithALongCity() {
  auto r = dropfiles_test::RemoteAnsiCaller();
  r.user.city = std::string(90, 'C');
  r.call.minutesLeft = 0;
  auto report = hgears::inspect::InspectFile("DOOR.SYS", hgears::BuildDoorSysGap(r.call, r.host, r.settings, r.user), {});
  // InspectFile is handed the bare name, so the path that heads the report is put in afterwards.
  report.path = "/doors/game/DOOR.SYS";
  return report;
}

TEST(InspectReport, RowsAlignAndWrapWithinTheTerminal) {
  const auto report = DoorSysWithALongCity();
  const std::string text = hgears::inspect::TextReport(report, {true, 80});
  const auto lines = OutputLines(text);
  // An ASSERT, since the checks below index into the lines and would read past the end of a short
  // report.
  ASSERT_GT(lines.size(), 33u);
  EXPECT_EQ(lines[0], "\x1b[1m/doors/game/DOOR.SYS\x1b[0m");
  EXPECT_EQ(lines[1], "  DOOR.SYS, GAP layout (31 lines)");
  // What the door will read comes first, in plain words.
  EXPECT_EQ(lines[2], "    Caller \"JOHN DOE\", security 50.");
  EXPECT_EQ(lines[3], "    0 minutes left (0 seconds), node 1.");
  EXPECT_EQ(lines[4], "    COM2 at 2400 baud, ANSI.");
  for (const std::string& line : lines) EXPECT_LE(Columns(line), 80u) << line;
  // Every value starts in one column, a wrapped one goes on beneath itself.
  const std::size_t column = lines[6].find("COM2:");
  EXPECT_EQ(lines[7].find("2400"), column);
  // The row is looked up by its label, because wrapped values and findings add rows and shift the
  // numbering.
  const auto city = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("calling from") != std::string::npos; });
  ASSERT_NE(city, lines.end());
  EXPECT_EQ(city->find("\"CCC"), column);
  // With its quotes the city takes 92 columns, so the row after it must be the rest of the value,
  // indented to where the value began.
  EXPECT_EQ((city + 1)->find_first_not_of(' '), column);
  // A finding has a row of its own below its field, indented to the value column before the colour
  // code starts.
  EXPECT_NE(text.find(std::string(column, ' ') + "\x1b[36m- no minutes left\x1b[0m"), std::string::npos);

  // Off a terminal: no colours and no wrapping, so a line is one row for grep.
  const std::string plain = hgears::inspect::TextReport(report, {false, 0});
  EXPECT_EQ(plain.find('\x1b'), std::string::npos);
  // The closing quote followed at once by the newline shows that all 90 letters stayed on one row.
  EXPECT_NE(plain.find("\"" + std::string(90, 'C') + "\"\n"), std::string::npos);
}

TEST(InspectReport, JsonHasOneObjectAFileWithTypedValues) {
  const std::string json = hgears::inspect::JsonReport(DoorSysWithALongCity());
  // The first newline is also the last byte, so the whole report is a single line.
  EXPECT_EQ(json.find('\n'), json.size() - 1);
  // rfind from position 0 can match only at the start, which makes this a prefix test. The
  // top-level findings are empty although a field has one: that one stays with its field.
  EXPECT_EQ(json.rfind("{\"path\":\"/doors/game/DOOR.SYS\",\"format\":\"DOOR.SYS, GAP layout (31 lines)\","
                       "\"summary\":[\"Caller \\\"JOHN DOE\\\", security 50.\",\"0 minutes left (0 seconds), node 1.\","
                       "\"COM2 at 2400 baud, ANSI.\"],"
                       "\"findings\":[],\"fields\":[{\"line\":1,\"name\":\"COM port\",\"value\":2,",
                       0),
            0u)
      << json;
  // "value" holds the bare text, while "shown" holds the form the text report prints, quotes
  // included, which JSON then has to escape.
  EXPECT_NE(json.find("{\"line\":10,\"name\":\"user's full name\",\"value\":\"JOHN DOE\",\"shown\":\"\\\"JOHN DOE\\\"\""),
            std::string::npos);
  // A numeric field keeps its number type in "value", and zero is written out rather than left
  // off.
  EXPECT_NE(json.find("\"name\":\"minutes remaining this call\",\"value\":0,\"shown\":\"0\",\"findings\":[{\"severity\":\"note\",\"text\":\"no minutes left\"}]"),
            std::string::npos);
  // With an error set, only the path and the error are written, without empty lists for the rest.
  hgears::inspect::FileReport failed;
  failed.path = "x";
  failed.error = "cannot be read";
  EXPECT_EQ(hgears::inspect::JsonReport(failed), "{\"path\":\"x\",\"error\":\"cannot be read\"}\n");
}

TEST(InspectReport, BulletinsAsACallerSeesThem) {
  // The bytes B0 and DD are code page 437 shades and blocks, expected back as UTF-8. The cursor,
  // erase and bell codes leave no text, and nothing after 1A makes a third line.
  const std::string ansi = "\x1b[1;33mDoor \xB0\xB0\xDD\x1b[0m\r\n\x1b[0;36m\x1b[?25lnext\x1b[K\x07!\r\n\x1A\x1b[5m";
  EXPECT_EQ(BulletinLines(ansi, false), (std::vector<std::string>{"Door \xE2\x96\x91\xE2\x96\x91\xE2\x96\x8C", "next!"}));
  const auto coloured = BulletinLines(ansi, true);
  ASSERT_EQ(coloured.size(), 2u);
  // Bold plus yellow (1;33) comes out as the one bright colour 93, with the background spelled out
  // and a reset closing the line.
  EXPECT_EQ(coloured[0], "\x1b[0;93;40mDoor \xE2\x96\x91\xE2\x96\x91\xE2\x96\x8C\x1b[0m");
  // Only colours of our own making reach the terminal: every other sequence
  // is played on the screen or dropped, never passed on.
  EXPECT_EQ(coloured[1], "\x1b[0;36;40mnext!\x1b[0m");
  // A line past 80 columns goes on as the screen wraps it.
  EXPECT_EQ(BulletinLines(std::string(85, '=') + "\r\n", false),
            (std::vector<std::string>{std::string(80, '='), "====="}));
  // Filling column 80 does not add a row by itself: the first CR LF ends the full row and the
  // second leaves one empty line, not two.
  EXPECT_EQ(BulletinLines(std::string(80, '-') + "\r\n\r\n", false),
            (std::vector<std::string>{std::string(80, '-'), ""}));
}

platform::DirectoryEntry Entry(std::string name, std::int64_t seconds, bool regular = true) {
  platform::DirectoryEntry entry;
  entry.name = std::move(name);
  entry.info.kind = regular ? platform::PathInfo::Kind::kRegular : platform::PathInfo::Kind::kDirectory;
  // Times are given in seconds for easy reading and stored in nanoseconds; the signed type also
  // takes the negative time that DOOR.SYS gets below.
  entry.info.modifiedNs = seconds * 1'000'000'000;
  return entry;
}

TEST(InspectReport, DirectoryTellsOfTwinsAndLeftovers) {
  using hgears::inspect::DirectoryFindings;
  // DOOR.SYS is 259200 seconds, exactly 3 days, behind CALLINFO.BBS. "notes.txt" and "100" are
  // newer still, yet the finding does not measure against them.
  const std::vector<platform::DirectoryEntry> entries = {
      Entry("CALLINFO.BBS", 100000), Entry("DOOR.SYS", 100000 - 3 * 86400), Entry("DORINFO1.DEF", 99990),
      Entry("door.sys", 100000),     Entry("notes.txt", 200000),           Entry("100", 300000),
      Entry("USERS", 300000, false)};
  EXPECT_EQ(DirectoryFindings("DOOR.SYS", entries),
            (std::vector<hgears::inspect::Finding>{"\"door.sys\" is here too: the same name in other letters, and a door may read either",
                                      "is 3 days older than \"CALLINFO.BBS\" here: an earlier door start left it, and "
                                      "a door may read it first"}));
  // Ten seconds are one door start: files of one start never count as old.
  EXPECT_TRUE(DirectoryFindings("DORINFO1.DEF", entries).empty());
  EXPECT_TRUE(DirectoryFindings("100", entries).empty());
  // The argument is in nanoseconds. Ninety seconds stay seconds though they exceed a minute, while
  // 7200 seconds become 2 hours.
  EXPECT_EQ(hgears::inspect::Roughly(90'000'000'000), "90 seconds");
  EXPECT_EQ(hgears::inspect::Roughly(7'200'000'000'000), "2 hours");
}

}  // namespace
