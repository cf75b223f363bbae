// The host's files as --show reads them: by their names, never as a drop
// file of their shape, with the programs' own readers and layouts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doorif/inspect/file_decoder.h"
#include "doorif/inspect/report_text.h"
#include "support/board/host_builder.h"

namespace {

using hgears::inspect::FileReport;
using hgears::inspect::InspectFile;

// Every finding, a note after "(note) ".
std::vector<std::string> Findings(const FileReport& report) {
  std::vector<std::string> all;
  auto add = [&all](const std::string& where, const hgears::inspect::Finding& f) {
    all.push_back(where + (f.IsFault() ? "" : "(note) ") + f.text);
  };
  for (const auto& f : report.findings) add("", f);
  for (const auto& row : report.rows) {
    for (const auto& f : row.value.findings) add(row.name + ": ", f);
  }
  return all;
}

// Names are given in upper and lower case, since a host file is known by its name in either.
// Damaged files are among the cases: they must still give a report, with the damage told as
// findings.
TEST(ShowHostFiles, EachIsReadAsTheProgramsReadIt) {
  // A user base whose bytes hold three line ends, the shape of a 4-line BBSINFO.OO.
  std::string users = board::UserBaseBytes({board::User("JOHN DOE"), board::User("MARY ROE", "CITY\nA\nB\nC")});
  struct Case {
    const char* name;
    std::string bytes;
    const char* format;  // its beginning
    std::vector<std::string> findings;
    // Rows follow the records or fields found, not the bytes: the "xx" after two users adds none,
    // while a torn log record and a repeated GT.CNF key each keep their own.
    std::size_t rows;
  } cases[] = {
      {"USER.CTL", users, "USER.CTL, the user base", {}, 2},
      {"user.ctl", users + "xx", "USER.CTL, the user base",
       {"ends in a piece of a record (2 bytes past record 2), which no lookup reads"}, 2},
      {"hgears.ndx", std::string("\x02\0\0\0", 4), "hgears.ndx", {}, 1},
      {"HGEARS.NDX", "12", "hgears.ndx",
       {"(note) is damaged or of the wrong size (2 bytes): the next door start scans USER.CTL and makes it anew"}, 1},
      {"hgears.cnf", std::string(100, ' '), "hgears.cnf",
       {"(note) is shorter than its record: the next run keeps it as hgears.cnf.bak and makes a new one with the "
        "defaults"},
       26},
      {"GTUSER.BBS", "M JOHN DOE X 2400 ANSI X 60 120 14:00\r\n", "GTUSER.BBS", {}, 10},
      {"hgeardor.log", "I I 12 21 1991 6 14 10 0 JOHN DOE M\r\n2 1 12 21 1991 6 4 19 JO\r\n2 5 12 21 1991 6 14 15 0 JOHN DOE M\r\n",
       "hgeardor.log",
       {"1 record is torn", "logout: is torn: neither a door start nor a logout record; the bulletins count no "
                            "session from it"},
       3},
      {"hgeardor.log", "2 5 12 21 1991 6 14 15 0 JOHN D", "hgeardor.log",
       {"1 record is torn", "logout: is torn: the log ends within it"}, 1},
      {"hgeardor.tim", "14\r\n5\r\n", "hgeardor.tim", {}, 2},
      {"GT.CNF", "CM 2\r\nHF 14\r\nCM 3\r\n", "GT.CNF", {"CM: (note) is given again on line 3, which wins"}, 3},
      {"GTDDIR.BBS", "1 [Moon_Miner] C:\\DOORS\\GAME\r\n", "GTDDIR.BBS", {}, 1},
  };
  for (const Case& c : cases) {
    // The size is added because the name alone does not tell the cases apart: hgeardor.log is
    // there twice.
    SCOPED_TRACE(c.name + std::string(" ") + std::to_string(c.bytes.size()));
    const FileReport report = InspectFile(c.name, c.bytes, {});
    EXPECT_EQ(report.error, "");
    // rfind from position 0 can match only at the start, so this is a test for a prefix.
    EXPECT_EQ(report.format.rfind(c.format, 0), 0u) << report.format;
    EXPECT_EQ(Findings(report), c.findings);
    EXPECT_EQ(report.rows.size(), c.rows);
  }
}

TEST(ShowHostFiles, ATimerOfAStoppedLogoutSaysSo) {
  // The first two lines are the start, 14:05; the 7 minutes used bring it to the 14:12 of the
  // later lines. The same two lines alone, in the table above, give no finding, so the note comes
  // from what follows them.
  const std::string timer =
      "14\r\n5\r\nLOGOUT 2 7 100 200\r\n  Door 2 used 7 minutes\r\n12-21 14:12 Door 2 7\r\n2 7 12 21 1991 6 14 12 0 "
      "JOHN DOE M\r\n";
  const FileReport report = InspectFile("hgeardor.tim", timer, {});
  ASSERT_EQ(report.findings.size(), 1u);
  EXPECT_FALSE(report.findings[0].IsFault());
  EXPECT_NE(report.findings[0].text.find("logout of door 2 stopped half-way"), std::string::npos);
  // The unfinished logout must not hide the start time.
  EXPECT_EQ(report.summary, std::vector<std::string>{"A door started at 14:05, as a logout reads it."});
}

// A host file's bytes reach the report escaped wherever they stand: a
// GT.CNF key, a user's last-call date.
TEST(ShowHostFiles, NoByteOfTheirsReachesTheReportRaw) {
  hgears::UserRecord user = board::User("JOHN DOE");
  // Eight bytes, as many as a MM/DD/YY date has, with an escape sequence in the middle that clears
  // a terminal's screen.
  user.lastCallDate = "1\x1b[2J/91";
  for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
           {"GT.CNF", "\x1b]X 1\r\n"}, {"USER.CTL", board::UserBaseBytes({user})}}) {
    FileReport report = InspectFile(name, bytes, {});
    report.path = name;
    const std::string text = hgears::inspect::TextReport(report, {});
    // The cast matters where char is signed: a UTF-8 byte such as 0xE2 would be negative and count
    // as below 0x20. Line feeds are the report's own; an ESC (0x1B) or a carriage return fails.
    for (char c : text) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\n') << name << ": " << text;
  }
}

}  // namespace
