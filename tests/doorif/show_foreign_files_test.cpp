// Drop files as other boards write them, from hand-made fixtures: the 52-line
// DOOR.SYS, DORINFO1.DEF with a 13th line, DOOR32.SYS with each comm type,
// and the forms of other families that door kits read without a fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "doorif/inspect/file_decoder.h"
#include "support/temp_dir.h"

namespace {

// `name` is a path below other_boards. HGEARS_SOURCE_DIR has to be defined as a string when this
// is compiled; as long as it is an absolute path, the working directory of the test run does not
// matter.
std::string Fixture(const std::string& name) {
  return testing_support::ReadFile(std::string(HGEARS_SOURCE_DIR) + "/tests/fixtures/other_boards/" + name);
}

// The shown value of the field at line `line`, after checking nothing in the
// file is flagged.
struct Read {
  // `path` finds the fixture, while `name` is what the inspector is told. The checks are EXPECT
  // because gtest's ASSERT cannot return out of a constructor: a flagged file fails the test, yet
  // the caller's own checks still run.
  explicit Read(const std::string& path, const std::string& name)
      : report(hgears::inspect::InspectFile(name, Fixture(path), {})) {
    EXPECT_EQ(report.error, "");
    EXPECT_FALSE(report.Flagged()) << path;
  }
  // Lines count from 1 and rows from 0, so Shown(32) reads rows[31]; `line` must be at least 1. A
  // line past the last row gives "", so a report that is too short fails the comparison instead of
  // being read past its end.
  std::string Shown(std::size_t line) const { return line <= report.rows.size() ? report.rows[line - 1].value.shown : ""; }
  hgears::inspect::FileReport report;
};

// The lines picked (32, 37, 38, 52) all lie past the 31 of the GAP layout, so they can only be
// right if the longer layout was chosen.
TEST(OtherBoards, FiftyTwoLineDoorSys) {
  const Read door("DOOR.SYS", "DOOR.SYS");
  EXPECT_EQ(door.report.format, "DOOR.SYS as other boards write it (52 lines)");
  // Has to be ASSERT: rows[31] below is indexed without a check of its own.
  ASSERT_EQ(door.report.rows.size(), 52u);
  EXPECT_EQ(door.report.rows[31].name, "caller's birthdate");
  EXPECT_EQ(door.Shown(32), "07/04/68 (4 Jul 1968)");
  EXPECT_EQ(door.Shown(37), "04:30");
  EXPECT_EQ(door.Shown(38), "Y (yes)");
  EXPECT_EQ(door.Shown(52), "93");
}

TEST(OtherBoards, DorinfoWithAThirteenthLine) {
  const Read dorinfo("DORINFO1.DEF", "DORINFO1.DEF");
  EXPECT_EQ(dorinfo.report.format, "DORINFOn.DEF with a 13th line");
  EXPECT_EQ(dorinfo.Shown(5), "38400 BAUD,N,8,1");
  EXPECT_EQ(dorinfo.Shown(10), "2 (AVATAR)");
  // Only the longer layout has this line. Read with the 12-line one, Shown(13) would find no row
  // and give "".
  EXPECT_EQ(dorinfo.Shown(13), "\"-1\" (FOSSIL in use)");
}

TEST(OtherBoards, Door32SysOfEachCommType) {
  struct Case {
    const char* dir;
    const char* commType;
    const char* speed;
  } cases[] = {{"local", "0 (local)", "0 (local caller)"},
               {"serial", "1 (serial)", "57600"},
               {"telnet", "2 (telnet (socket))", "115200"}};
  for (const Case& c : cases) {
    const Read door32(std::string("door32/") + c.dir + "/DOOR32.SYS", "DOOR32.SYS");
    EXPECT_EQ(door32.Shown(1), c.commType);
    EXPECT_EQ(door32.Shown(3), c.speed);
    EXPECT_EQ(door32.Shown(7), "\"JRoe\"");
  }
}

// Each form reads as its writer meant it: no fault, at most notes, and the
// values a door takes from it in their places.
TEST(OtherBoards, WhatRealBoardsWriteIsNoFault) {
  // One fixture and what its report must say. Fields are looked up by name, and those not listed
  // in `shown` are checked only for faults and for the total of notes.
  struct Case {
    const char* path;
    const char* format;
    std::vector<std::pair<std::string, std::string>> shown;  // a field's name and its shown value
    // The exact count over the whole report, file and fields together, so a note that appears or
    // vanishes fails the case.
    std::size_t notes;
    std::vector<std::string> summary = {};  // checked where given
  } cases[] = {
      {"chain/wwiv4/CHAIN.TXT", "CHAIN.TXT, WWIV (30 lines)",
       {{"gold", "\"    100.00\""}, {"seconds left", "\"   2259.58\" (37 minutes 39 seconds)"}}, 2},
      {"chain/wwiv5/CHAIN.TXT", "CHAIN.TXT, WWIV 5 (37 lines)",
       {{"seconds left", "2259.583 (37 minutes 39 seconds)"}, {"security level", "65535"}, {"(WWIV 5: line 31)", "\"38400\""}},
       3},
      {"door_sys/port_locked/DOOR.SYS", "DOOR.SYS as other boards write it (52 lines)",
       {{"DTE rate (locked port speed)", "Y (port locked)"}, {"security level", "65535"},
        {"last date called", "03-14-94 (14 Mar 1994)"}, {"event time", "none (no event)"}, {"alias", "\"\""}},
       4},
      {"door_sys/lf/DOOR.SYS", "DOOR.SYS, GAP layout (31 lines)", {{"user's full name", "\"Jane Roe\""}}, 2},
      {"dorinfo/local/DORINFO1.DEF", "DORINFOn.DEF (12 lines)",
       {{"baud rate", "0 (local caller) BAUD-R,N,8,1"}, {"graphics", "3 (ANSI and AVATAR)"}, {"security level", "65535"}}, 2},
      {"dorinfo/colon/DORINFO2.DEF", "DORINFOn.DEF with a 13th line", {{"COM port", "COM2:"}}, 1},
      {"callinfo/CALLINFO.BBS", "CALLINFO.BBS, Wildcat! (36 lines)",
       {{"baud rate code", "6 (38400 baud)"}, {"time now", "14:05"}, {"(fixed time)", "23:59 03/14/94 (14 Mar 1994)"}},
       0},
      {"sfdoors/32/SFDOORS.DAT", "SFDOORS.DAT, the longer forms (29 to 39 lines)",
       {{"user number", "70123"}, {"uploads", "70000"}}, 0},
      {"sfdoors/39/SFDOORS.DAT", "SFDOORS.DAT, the longer forms (29 to 39 lines)",
       {{"downloads", "120000"}, {"(line 39 of the longer forms)", "\"ROE\""}}, 0},
      {"door32/lf/DOOR32.SYS", "DOOR32.SYS (11 lines)", {{"minutes left", "59"}}, 2},
      // Each EXITINFO.BBS family by its own layout; the notes are the dates'
      // dashes (MM-DD-YY), as those boards write them.
      {"exitinfo/452/EXITINFO.BBS", "EXITINFO.BBS, early QuickBBS form (one 452-byte record)",
       {{"user name", "\"JANE ROE\""},
        {"security level", "50000"},
        {"time limit (minutes left)", "59"},
        {"user attributes", "14 (clear screen, more prompt, ANSI)"},
        {"user flags, sets A to D", "1; 0; 128; 0"},
        {"event status", "1 (enabled)"},
        {"event start time", "02:10"},
        {"event last run", "03-13-94 (13 Mar 1994)"},
        {"page times", "1"},
        {"(last byte: half a download limit)", "1 zero byte"}},
       4,
       {"Caller \"JANE ROE\", security 50000.", "59 minutes left.", "38400 baud, ANSI."}},
      {"exitinfo/902/EXITINFO.BBS", "EXITINFO.BBS, QuickBBS 2.75 (one 902-byte record)",
       {{"user name", "\"JANE ROE\""},
        {"baud rate", "38400"},
        {"logon date", "03-14-94 (14 Mar 1994)"},
        {"(event part, unconfirmed)",
         "18 of 19 bytes are not zero: 01 05 30 32 3A 31 30 64 7F 00 08 30 33 2D 31 33 ..."},
        {"download limit", "1000"},
        {"wants chat", "0 (no)"},
        {"menu gosub level", "1"},
        {"menu gosub stack", "\"MAIN\"; \"\"; \"\"; \"\"; \"\"; \"\"; \"\"; \"\"; \"\"; \"\"; \"\"; \"\"; \"\"; "
                             "\"\"; \"\"; \"\"; \"\"; \"\"; \"\"; \"\""},
        {"menu", "\"FILES\""},
        {"(after the menu, unconfirmed)", "258 zero bytes"}},
       3,
       {"Caller \"JANE ROE\", security 50000.", "59 minutes left.", "38400 baud, ANSI."}},
      {"exitinfo/2363/EXITINFO.BBS", "EXITINFO.BBS, RemoteAccess 2.x (one 2363-byte record)",
       {{"user name", "\"JANE ROE\""},
        {"last caller's handle", "\"NIGHTHAWK\""},
        {"address lines", "\"12 ELM STREET\"; \"SPRINGFIELD, IL 62701\"; \"\""},
        {"handle", "\"JROE\""},
        {"voice phone", "\"217-555-0199\""},
        {"user attributes", "14 (clear screen, more prompt, ANSI)"},
        {"second attributes", "3 (hot keys, AVT/0)"},
        {"security level", "50000"},
        {"times on", "257"},
        {"birth date", "07-04-68 (4 Jul 1968)"},
        {"date format", "2 (MM-DD-YY)"},
        {"default protocol key", "\"Z\""},
        {"last date on's century (2.60 on)", "\"19\""},
        {"event last run", "\"03-13-94\""},
        {"time limit (minutes left)", "59"},
        {"logon second of the day", "50000 (13:53:20)"},
        {"download limit", "5000"},
        {"time the file was made", "13:54"},
        {"menu stack pointer", "2"},
        {"error-free connection", "1 (yes)"},
        {"status line", "1"},
        {"logon date's century (2.60 on)", "\"19\""},
        {"reserved", "92 zero bytes"}},
       6,
       {"Caller \"JANE ROE\", security 50000.", "59 minutes left.", "38400 baud, ANSI."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string path = c.path;
    // The inspector gets only what follows the last slash: chain/wwiv4/CHAIN.TXT and
    // chain/wwiv5/CHAIN.TXT both go in as CHAIN.TXT, and their contents alone must tell 30 lines
    // from 37.
    const auto report = hgears::inspect::InspectFile(path.substr(path.rfind('/') + 1), Fixture(path), {});
    EXPECT_EQ(report.format, c.format);
    // Covers the faults of the file as a whole too, which the loops below count past without
    // naming.
    EXPECT_FALSE(report.Faulty());
    std::size_t notes = 0;
    for (const auto& finding : report.findings) notes += finding.IsFault() ? 0 : 1;
    for (const auto& row : report.rows) {
      for (const auto& finding : row.value.findings) {
        notes += finding.IsFault() ? 0 : 1;
        // Faulty() tells only that there is a fault; this names the field and the finding. It does
        // not stop the test, so one run lists every faulty field of the fixture.
        if (finding.IsFault()) ADD_FAILURE() << row.name << ": " << finding;
      }
    }
    EXPECT_EQ(notes, c.notes);
    // A case that leaves `summary` out has an empty list, which means "not checked", not "no
    // summary". Only the three EXITINFO.BBS cases give one.
    if (!c.summary.empty()) {
      EXPECT_EQ(report.summary, c.summary);
    }
    for (const auto& [name, shown] : c.shown) {
      // `wanted` is an init-capture because C++17 does not let a lambda capture a structured
      // binding such as `name` directly. The first row of that name is the one compared.
      const auto row = std::find_if(report.rows.begin(), report.rows.end(),
                                    [&wanted = name](const hgears::inspect::FieldRow& r) { return r.name == wanted; });
      // Stops before end() is dereferenced. It leaves the whole test, so the cases after this one
      // do not run either.
      ASSERT_NE(row, report.rows.end()) << name;
      EXPECT_EQ(row->value.shown, shown) << name;
    }
  }
}

// The summary of an EXITINFO.BBS family comes from its own fields: a local
// caller (speed 0) without ANSI (attribute bit 3 clear), wherever each
// layout keeps them. Dates and times a board leaves empty where it has none
// (no event, no birth date, no subscription) are no fault.
TEST(OtherBoards, ExitinfoFamiliesSummariseTheirOwnFields) {
  // `size` is the fixture's directory; the numbers are byte offsets into its record. The
  // attributes, for instance, stand at 360 in the 452-byte record but at 675 in the 2363-byte one.
  struct Case {
    const char* size;
    std::size_t attributes;
    std::size_t minutesLeft;
    std::vector<std::pair<std::size_t, std::string>> emptied;  // a string left empty and how it reads
  } cases[] = {{"452", 360, 435, {{400, "\"\" (no event)"}, {409, "\"\" (no event)"}}},
               {"902", 360, 435, {}},
               {"2363", 675, 1293, {{1137, "\"\" (none)"}, {1146, "\"\" (none)"}, {1258, "\"\" (no event)"}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::string bytes = Fixture(std::string("exitinfo/") + c.size + "/EXITINFO.BBS");
    // The speed comes first in all three layouts. 38400 is 0x9600, stored low byte first, so byte
    // 0 is 0 already and it is clearing byte 1 that makes the speed 0.
    bytes[0] = bytes[1] = '\0';
    // The fixtures hold 14, which is 2 + 4 + 8 (clear screen, more prompt, ANSI); without the 8 of
    // bit 3, 6 is left.
    bytes[c.attributes] = 6;
    // The low byte of the fixtures' 59, whose high byte is 0, so the field now reads 1. One minute
    // also tests the singular in the summary.
    bytes[c.minutesLeft] = 1;
    // `at` is the string's length byte. The old characters stay behind it, so the field reads as
    // empty only if the decoder goes by the length.
    for (const auto& [at, shown] : c.emptied) bytes[at] = '\0';
    const auto report = hgears::inspect::InspectFile("EXITINFO.BBS", bytes, {});
    EXPECT_FALSE(report.Faulty());
    for (const auto& row : report.rows) {
      for (const auto& [at, shown] : c.emptied) {
        // Rows are matched by where their field starts, so an offset in the table has to be a
        // field's first byte to be compared at all.
        if (row.at.offset == at) {
          EXPECT_EQ(row.value.shown, shown) << row.name;
        }
      }
    }
    // The name and security level are untouched and read as in the fixture; the other two lines
    // replace "59 minutes left." and "38400 baud, ANSI.".
    EXPECT_EQ(report.summary, (std::vector<std::string>{"Caller \"JANE ROE\", security 50000.",
                                                        "1 minute left.", "A local call, no ANSI."}));
  }
}

// Seconds where minutes belong, as one board writes DOOR32.SYS's line 9: a
// door gives the caller 59 hours.
TEST(OtherBoards, SecondsForMinutesAreAFault) {
  // 59 minutes are 3540 seconds; 3540 taken as minutes are 59 hours, far past the 1440 minutes of
  // a day.
  const auto report = hgears::inspect::InspectFile("DOOR32.SYS", Fixture("door32/seconds/DOOR32.SYS"), {});
  ASSERT_EQ(report.rows.size(), 11u);
  ASSERT_EQ(report.rows[8].value.findings.size(), 1u);
  EXPECT_TRUE(report.rows[8].value.findings[0].IsFault());
  // A fault in a single field has to make the whole file faulty.
  EXPECT_TRUE(report.Faulty());
}

}  // namespace
