// What the inspector flags in a drop file, per line or field and per file,
// and how it shows values: decoded, and never a raw byte of the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "doorif/dropfiles/door_sys.h"
#include "doorif/dropfiles/exitinfo.h"
#include "doorif/inspect/file_decoder.h"
#include "doorif/inspect/shown_text.h"
#include "dropfiles_records.h"

namespace {

using hgears::inspect::FileReport;
using hgears::inspect::InspectFile;

// Builds the shared remote caller's GAP file afresh on each call, so a test can damage its own
// copy. The inspector finds nothing in the undamaged file, so whatever a case reports comes from
// its one change.
std::string Gap() {
  const auto r = dropfiles_test::RemoteAnsiCaller();
  return hgears::BuildDoorSysGap(r.call, r.host, r.settings, r.user);
}

// Where line `n` (from 1) of CR LF lines starts.
std::size_t LineStart(const std::string& bytes, std::size_t n) {
  std::size_t start = 0;
  for (std::size_t i = 1; i < n; ++i) start = bytes.find("\r\n", start) + 2;
  return start;
}

// The file with line `n` (from 1) replaced.
std::string WithLine(std::string bytes, std::size_t n, const std::string& line) {
  const std::size_t start = LineStart(bytes, n);
  const std::size_t end = bytes.find("\r\n", start);
  return bytes.replace(start, end - start, line);
}

// Every finding of the report, each after the place it is about; a note says so.
std::vector<std::string> Findings(const FileReport& report) {
  std::vector<std::string> all;
  auto said = [](const hgears::inspect::Finding& finding) {
    return (finding.IsFault() ? "" : "(note) ") + finding.text;
  };
  for (const auto& finding : report.findings) all.push_back("file: " + said(finding));
  for (const auto& row : report.rows) {
    for (const auto& finding : row.value.findings) {
      all.push_back((row.at.line != 0 ? "line " + std::to_string(row.at.line) : "offset " + std::to_string(row.at.offset)) +
                    ": " + said(finding));
    }
  }
  return all;
}

TEST(InspectFindings, EachFaultOfADoorSysIsNamedWhereItIs) {
  struct Case {
    std::string bytes;
    std::vector<std::string> findings;
  };
  std::string lfOnly = Gap();
  for (std::size_t at = lfOnly.find("\r\n"); at != std::string::npos; at = lfOnly.find("\r\n", at)) lfOnly.erase(at, 1);
  std::string mixed = Gap();
  mixed.erase(mixed.find("\r\n"), 1);           // line 1 ends in LF
  mixed.erase(mixed.find("\r\n8\r\n") + 1, 1);  // line 2 ends in CR
  const Case cases[] = {
      {Gap(), {}},
      {lfOnly, {"file: (note) lines 1 to 31 end in LF alone, not CR LF"}},
      {Gap().substr(0, Gap().size() - 2), {"file: (note) the last line (31) has no line end"}},
      {Gap() + "extra\r\n", {"file: has 32 lines; the layout has 31"}},
      {Gap() + "\x1A", {}},  // DOS's end-of-file mark
      {Gap() + "\x1Ajunk", {"file: a Ctrl-Z at byte 176 ends the text; the 4 bytes after it are never read"}},
      {WithLine(Gap(), 2, "24OO"), {"line 2: is not a number"}},
      {WithLine(Gap(), 2, " 2400"), {"line 2: (note) has blanks before it; door kits read 2400"}},
      {WithLine(Gap(), 2, "2400.00"), {"line 2: (note) is a decimal, as WWIV writes its numbers; door kits read 2400"}},
      {WithLine(Gap(), 2, "2400.O0"), {"line 2: is not a number"}},
      {WithLine(Gap(), 17, "12-20-91"), {"line 17: (note) is written with dashes, as some boards do; door kits read it alike"}},
      {WithLine(Gap(), 19, "2700"),
       {"line 19: is more than a day's 1440 minutes: seconds written where minutes belong? A door gives the caller 2700 "
        "minutes"}},
      {WithLine(Gap(), 19, "32767"), {}},  // no limit
      {WithLine(Gap(), 15, "65535"), {}},  // a security level some boards keep unsigned
      {WithLine(Gap(), 15, "70000"), {"line 15: out of range: -32768 to 65535"}},
      {WithLine(Gap(), 17, "13/20/91"), {"line 17: is not a date (MM/DD/YY)"}},
      {WithLine(Gap(), 17, "02/30/91"), {"line 17: is not a date (MM/DD/YY)"}},
      {WithLine(Gap(), 10, "JOHN\x1b[2JDOE"), {"line 10: holds control bytes"}},
      {WithLine(Gap(), 18, "0"), {"line 18: (note) no minutes left"}},
      {WithLine(Gap(), 19, "-3"), {"line 19: (note) no minutes left"}},
      {WithLine(Gap(), 6, "y"), {"line 6: is not \"Y\" or \"N\""}},
      {WithLine(Gap(), 1, "COM2"),
       {"line 1: lacks the colon of COM<n>: OpenDoors then reads the file as the DOORWAY layout, a caller named "
        "\"COM2\" with 1 minute left and security 0"}},
      {WithLine(Gap(), 1, "CM2:"), {"line 1: is not COM<n>:"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Findings(InspectFile("DOOR.SYS", c.bytes, {})), c.findings) << hgears::inspect::Escaped(c.bytes);
  }
  EXPECT_EQ(Findings(InspectFile("DOOR.SYS", mixed, {})),
            (std::vector<std::string>{"file: (note) line 1 ends in LF alone, not CR LF",
                                      "file: line 2 ends in CR alone, not CR LF"}));
}

// The file without line `n` (from 1), or with `line` put in before it.
std::string WithoutLine(std::string bytes, std::size_t n) {
  const std::size_t start = LineStart(bytes, n);
  return bytes.erase(start, bytes.find("\r\n", start) + 2 - start);
}
std::string WithLineBefore(std::string bytes, std::size_t n, const std::string& line) {
  return bytes.insert(LineStart(bytes, n), line + "\r\n");
}

// A line left out or put in is located once, and the rest decoded in its
// right place, not flagged field by field; one left out at the end is the
// end of the file.
TEST(InspectFindings, AMissingOrExtraLineIsLocated) {
  struct Case {
    std::string bytes;
    std::vector<std::string> findings;
    std::size_t row;   // a row (from 0) and what it holds
    const char* name;
    const char* shown;
  } cases[] = {
      {WithoutLine(Gap(), 19),
       {"file: has 30 lines; the layout has 31: a line seems missing after line 18: lines 19 to 30 read as lines 20 "
        "to 31"},
       18, "minutes remaining this call", "(missing)"},
      {WithoutLine(Gap(), 2),
       {"file: has 30 lines; the layout has 31: a line seems missing after line 1 (or after line 2, which reads "
        "alike): lines 2 to 30 read as lines 3 to 31"},
       2, "data bits", "8"},
      {WithLineBefore(Gap(), 16, "HELLO"),
       {"file: has 32 lines; the layout has 31: line 16 seems a line too many: lines 17 to 32 read as lines 16 to "
        "31"},
       16, "total times on", "42"},
      {WithoutLine(Gap(), 31), {"file: has 30 lines; the layout has 31"}, 30, "daily download K limit", "(missing)"},
  };
  for (const Case& c : cases) {
    const FileReport report = InspectFile("DOOR.SYS", c.bytes, {});
    EXPECT_EQ(Findings(report), c.findings) << hgears::inspect::Escaped(c.bytes);
    ASSERT_GT(report.rows.size(), c.row);
    EXPECT_EQ(report.rows[c.row].name, c.name);
    EXPECT_EQ(report.rows[c.row].missing ? "(missing)" : report.rows[c.row].value.shown, c.shown);
  }
}

TEST(InspectFindings, RecordFieldsAreCheckedByTheirCells) {
  const auto r = dropfiles_test::RemoteAnsiCaller();
  const std::string good = hgears::BuildExitinfo(r.call, r.user, r.settings, platform::DateTime{});
  EXPECT_EQ(Findings(InspectFile("EXITINFO.BBS", good, {})), std::vector<std::string>{});

  std::string faults = good;
  faults[241] = 40;                                   // a length byte past string[35], over NULs
  faults[435] = faults[436] = 0;                      // no minutes left
  faults.replace(171, 6, "3/32/9");                   // no date
  faults.replace(277 + 1, 4, "AN\x07Y");              // a bell in the city
  faults.replace(437, 4, std::string("\x80\x51\x01\x00", 4));  // 86400: one past the last second of a day
  EXPECT_EQ(Findings(InspectFile("EXITINFO.BBS", faults, {})),
            (std::vector<std::string>{"offset 170: is not a date (M/D/YY)", "offset 241: holds control bytes",
                                      "offset 241: its length byte says 40; the field holds 35",
                                      "offset 277: holds control bytes", "offset 435: (note) no minutes left",
                                      "offset 437: out of range: 0 to 86399"}));
  // A cut record reads as the size it comes nearest, of all EXITINFO.BBS families.
  EXPECT_EQ(Findings(InspectFile("EXITINFO.BBS", good.substr(0, 1400), {})),
            std::vector<std::string>{"file: is 1400 bytes; the layout has 1493"});
}

TEST(InspectFindings, ValuesAreShownDecodedAndEscaped) {
  const auto r = dropfiles_test::RemoteAnsiCaller();
  const FileReport report = InspectFile("EXITINFO.BBS", hgears::BuildExitinfo(r.call, r.user, r.settings, {1991, 3, 5}), {});
  auto shown = [&report](const std::string& name) {
    for (const auto& row : report.rows) {
      if (row.name == name) return row.value.shown;
    }
    return std::string("(no row)");
  };
  EXPECT_EQ(shown("attributes"), "14 (clear screen, more prompt, ANSI)");
  EXPECT_EQ(shown("logon second of the day"), "50400 (14:00:00)");
  EXPECT_EQ(shown("time log start date"), "3/5/91 (5 Mar 1991)");
  EXPECT_EQ(shown("busy count per hour, 0 to 23"), "5, each of 24");
  EXPECT_EQ(shown("reserved"), "128 zero bytes");
  EXPECT_EQ(shown("event start time"), "\" 2:10\"");

  std::string gap = WithLine(Gap(), 10, std::string("\x1b]0;x\x07\x9B\xE1\"\\\xFF", 11));
  const FileReport odd = InspectFile("DOOR.SYS", gap, {});
  EXPECT_EQ(odd.rows[9].value.shown, "\"\\x1B]0;x\\x07\\x9B\xC3\x9F\\\"\\\\\\xFF\"");
  // A DOS path as a sysop types it; a backslash doubled only where it runs into an escape.
  EXPECT_EQ(hgears::inspect::Quoted("C:\\SBBS\\NODE1\\"), "\"C:\\SBBS\\NODE1\\\"");
  EXPECT_EQ(hgears::inspect::Escaped("C:\\xtra\\\x07"), "C:\\\\xtra\\\\\\x07");
  EXPECT_EQ(odd.rows[17].value.shown, "2700 (45 minutes)");
  EXPECT_EQ(odd.rows[0].value.shown, "COM2:");
}

TEST(InspectFindings, HostNamesAndJsonStayPrintable) {
  using hgears::inspect::HostText;
  EXPECT_EQ(HostText("/doors/caf\xC3\xA9/DOOR.SYS"), "/doors/caf\xC3\xA9/DOOR.SYS");
  EXPECT_EQ(HostText("a\x1b[2Jb\xC2\x9B" "c\xFF"), "a\\x1B[2Jb\\xC2\\x9Bc\\xFF");
  EXPECT_EQ(hgears::inspect::JsonString("\"\\\x01\xB0"), "\"\\\"\\\\\\u0001\xE2\x96\x91\"");
  // The report's glyphs in the reader's set: "─░é☺…" (the last no glyph of the PC's).
  const std::string glyphs = "\xE2\x94\x80\xE2\x96\x91\xC3\xA9\xE2\x98\xBA\xE2\x80\xA6 ok";
  EXPECT_EQ(hgears::inspect::InCharset(glyphs, platform::Charset::kAscii), "-#**? ok");
  // In code page 437 the PC's bytes, but é's 0x82 (a C1 control to an 8-bit terminal) as ASCII.
  EXPECT_EQ(hgears::inspect::InCharset(glyphs, platform::Charset::kCp437), "\xC4\xB0**? ok");
  EXPECT_EQ(hgears::inspect::InCharset(glyphs, platform::Charset::kUtf8), glyphs);
}

}  // namespace
