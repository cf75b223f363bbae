// Every format hgears writes, for callers at the edges, read back through the
// inspector: each line and field decodes to the value its writer was given
// (as the field holds it: cut to its width, in its number type), and the only
// findings are those the caller really calls for.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/layout/layout_writer.h"
#include "doorif/dropfiles/bbsdev_drp.h"
#include "doorif/dropfiles/bbsinfo_oo.h"
#include "doorif/dropfiles/callinfo.h"
#include "doorif/dropfiles/chain_txt.h"
#include "doorif/dropfiles/door32_sys.h"
#include "doorif/dropfiles/door_sys.h"
#include "doorif/dropfiles/dorinfo.h"
#include "doorif/dropfiles/drop_formats.h"
#include "doorif/dropfiles/exitinfo.h"
#include "doorif/dropfiles/gateway_batch.h"
#include "doorif/dropfiles/generic_sys.h"
#include "doorif/dropfiles/pcboard12.h"
#include "doorif/dropfiles/pcboard14.h"
#include "doorif/dropfiles/sfdoors_dat.h"
#include "doorif/dropfiles/userinfo.h"
#include "doorif/inspect/file_decoder.h"
#include "dropfiles_records.h"
#include "support/fixed_clock.h"

namespace {

using hgears::layout::Cell;
using hgears::layout::Source;
using hgears::layout::Sources;

// Holds everything any writer takes, so that one object can feed all of them and also the Sources
// the expected values come from.
struct Caller {
  const char* what;
  hgears::CallState call;
  hgears::HostConfig host;
  hgears::SysopSettings settings;
  hgears::UserRecord user;
  std::string doorDirectory = "C:\\DOORS\\GAME\\";
  // The fourth number is the weekday, counted from Sunday as 0: this date is a Saturday, at
  // 14:10:09.
  platform::DateTime now{1991, 12, 21, 6, 14, 10, 9, 0};
  // Copies the time when the object is made, so it must be declared after now. A later change to
  // now does not reach it and needs clock.Set as well.
  testing_support::FixedClock clock{now};
};

// The remote ANSI caller of the writers' own tests.
Caller Remote() {
  const dropfiles_test::Records records = dropfiles_test::RemoteAnsiCaller();
  Caller c;
  c.what = "a remote ANSI caller";
  c.call = records.call;
  c.call.portBaud = 19200;
  c.host = records.host;
  c.host.currentDirectory = "C:\\";
  c.settings = records.settings;
  c.user = records.user;
  return c;
}

// The order matters at the end: FieldsCarryTheRecordsTheyName takes the last entry as the caller
// with the largest numbers, so new callers belong before that one.
std::vector<Caller> Callers() {
  std::vector<Caller> callers;
  callers.push_back(Remote());

  Caller local = Remote();
  local.what = "the sysop at the console, no ANSI";
  // Zero for both speeds is what makes this caller local; the lock speed set below stays nonzero,
  // so a writer meets the two together.
  local.call.callerBaud = local.call.portBaud = 0;
  local.call.ansi = false;
  local.call.lastName = "";
  // The full name sits in the first name and the last name is empty, so writers that join or split
  // names meet a missing half.
  local.call.callerName = local.call.firstName = "Ada Byron";
  local.settings.lockBaud = 19200;
  local.doorDirectory = "";
  callers.push_back(local);

  // The values stand on both sides of the limit: 0 and -5 may bring the "no minutes left" finding,
  // while 1 must not.
  for (std::int16_t left : {0, 1, -5}) {
    Caller c = Remote();
    c.what = left == 0 ? "no minutes left" : left == 1 ? "one minute left" : "minutes below zero";
    c.call.minutesLeft = left;
    callers.push_back(c);
  }

  Caller wide = Remote();
  wide.what = "names and texts that fill their fields";
  wide.call.callerName = std::string(35, 'N');
  wide.call.firstName = std::string(15, 'F');
  wide.call.lastName = std::string(20, 'L');
  wide.user.city = std::string(31, 'C');
  wide.user.password = std::string(21, 'P');
  // Ten characters, with the time in front and NULs behind it, so padding has to be told apart
  // from the text.
  wide.user.lastOnTime = "23:59" + std::string(5, '\0');
  wide.settings.boardName = std::string(65, 'B');
  wide.settings.sysopFirstName = std::string(31, 'S');
  wide.settings.sysopLastName = std::string(31, 'T');
  wide.call.phoneText = "555-123-45678";
  callers.push_back(wide);

  Caller largest = Remote();
  largest.what = "the largest numbers";
  // Both speeds exceed 65535, so a 16-bit field cannot hold either, and they differ, so a writer
  // that takes the wrong one is noticed.
  largest.call.callerBaud = 115200;
  largest.call.portBaud = 230400;
  largest.settings.lockBaud = 65535;
  largest.call.minutesLeft = largest.call.minutesAllowed = largest.call.minutesUsed = 32767;
  // 23 * 60 + 59 = 1439, the same minute as the logon text on the next line; the two must be
  // changed together.
  largest.call.logonMinute = 1439;
  largest.call.logonTime = "23:59";
  largest.call.recordNumber = 2147483647;
  largest.settings.standardSecurityLevel = 32767;
  largest.user.timesOn = largest.user.screenLength = largest.user.uploads = 32767;
  largest.user.downloads = largest.user.uploadKb = largest.user.downloadKb = 32767;
  largest.host.nodeText = "255";
  largest.now = {1999, 12, 31, 5, 23, 59, 59, 0};
  // The clock still holds the default time at this point, and a writer that asks the clock would
  // disagree with one that is given now.
  largest.clock.Set(largest.now);
  callers.push_back(largest);
  return callers;
}

using Builder = std::function<std::string(Caller&)>;

// The writer of each layout, called as the door start calls it.
std::vector<std::pair<const void*, Builder>> Writers() {
  using namespace hgears;
  // Keyed by the address of the layout, which works because each layout function hands back the
  // same object on every call. The key is a void pointer since text and record layouts are
  // different types. A new format that hgears writes needs a row here, or the round trip stops at
  // its missing writer.
  return {
      {&DoorSysGapLayout(), [](Caller& c) { return BuildDoorSysGap(c.call, c.host, c.settings, c.user); }},
      {&DoorSysDoorwayLayout(), [](Caller& c) { return BuildDoorSysDoorway(c.call, c.host, c.settings); }},
      {&DorinfoLayout(), [](Caller& c) { return BuildDorinfo(c.call, c.host, c.settings, c.user, false); }},
      {&ExitinfoLayout(), [](Caller& c) { return BuildExitinfo(c.call, c.user, c.settings, c.now); }},
      {&CallinfoLayout(), [](Caller& c) { return BuildCallinfo(c.call, c.host, c.settings, c.user); }},
      {&UserinfoLayout(), [](Caller& c) { return BuildUserinfo(c.call, c.host); }},
      {&GenericSysLayout(), [](Caller& c) { return BuildGenericSys(c.call, c.host, c.settings); }},
      {&BbsinfoOoLayout(), [](Caller& c) { return BuildBbsinfoOo(c.call, c.host); }},
      {&ChainTxtLayout(), [](Caller& c) { return BuildChainTxt(c.call, c.host, c.settings, c.user); }},
      {&SfdoorsDatLayout(),
       [](Caller& c) { return BuildSfdoorsDat(c.call, c.host, c.settings, c.user, c.clock); }},
      {&Door32SysLayout(), [](Caller& c) { return BuildDoor32Sys(c.call, c.host, c.settings, std::nullopt); }},
      {&BbsdevDrpLayout(),
       [](Caller& c) { return BuildBbsdevDrp(c.call, c.host, c.settings, c.user, std::nullopt, c.now); }},
      {&WwivGateLayout(), [](Caller& c) { return BuildWwivGateBatch(c.call); }},
      {&QbbsGateLayout(), [](Caller& c) { return BuildQbbsGateBatch(c.call); }},
      {&Pcboard12SysLayout(), [](Caller& c) { return BuildPcboard12Sys(c.call, c.user, c.settings, c.now); }},
      {&Pcboard12UserLayout(), [](Caller& c) { return BuildPcboard12Users(c.call, c.user, c.settings); }},
      {&Pcboard12DatLayout(),
       [](Caller& c) { return BuildPcboard12Dat(c.call, c.host, c.settings, c.doorDirectory); }},
      {&Pcboard14SysLayout(), [](Caller& c) { return BuildPcboard14Sys(c.call, c.user, c.host, c.settings); }},
      {&Pcboard14UserLayout(), [](Caller& c) { return BuildPcboard14Users(c.call, c.user, c.settings); }},
      {&Pcboard14DatLayout(),
       [](Caller& c) { return BuildPcboard14Dat(c.call, c.host, c.settings, c.doorDirectory); }},
  };
}

// Returns null when no row matches. The result points into the vector passed in, so that vector
// must outlive it and stay unchanged.
const Builder* WriterOf(const hgears::DropFormat& format,
                        const std::vector<std::pair<const void*, Builder>>& writers) {
  // A format is either text or record, and the text layout is asked for first. The cast gives both
  // arms of the choice one pointer type.
  const void* layout = format.text != nullptr ? static_cast<const void*>(format.text) : format.record;
  for (const auto& [written, builder] : writers) {
    if (written == layout) return &builder;
  }
  return nullptr;
}

// Control bytes and DEL become blanks one for one, so the length is kept. The cast matters where
// char is signed: a byte such as 0xB0 would be negative, pass as below 0x20 and be blanked too.
std::string Blanked(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return text;
}

// The text a source gives, as a line or a text field is given it.
std::string GivenText(const Source& source, const hgears::layout::Meaning& meaning, const Sources& s) {
  switch (source.of) {
    case Source::Of::kFixedText: return std::string(source.fixedText);
    case Source::Of::kFixedNumber: return std::to_string(source.fixedNumber);
    case Source::Of::kView: return std::string(source.view(s));
    case Source::Of::kText: return source.text(s);
    case Source::Of::kNumber: return std::to_string(source.number(s));
    // The first name of a meaning is the word for true and the second the word for false.
    case Source::Of::kFlag: return std::string(meaning.names[source.flag(s) ? 0 : 1].word);
    case Source::Of::kNothing: break;
  }
  ADD_FAILURE() << "an entry without a source in a layout hgears writes";
  return {};
}

// Only for fixed-number and number sources; any other kind would go to the number function, which
// such an entry is not meant to have.
long long GivenNumber(const Source& source, const Sources& s) {
  return source.of == Source::Of::kFixedNumber ? source.fixedNumber : source.number(s);
}

std::string WithoutTrailingBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Layout entries and report rows are walked side by side. An entry with a count of 3 takes three
// rows in turn, each expected to hold the same source value.
void ExpectLinesGiven(const hgears::inspect::FileReport& report, const hgears::layout::TextLayout& layout,
                      const Sources& s) {
  std::size_t row = 0;
  for (const hgears::layout::LineField& line : layout.lines) {
    for (std::uint16_t i = 0; i < line.count; ++i, ++row) {
      // A short report ends this check here, before the row is read out of range.
      ASSERT_LT(row, report.rows.size());
      const auto& value = report.rows[row].value;
      SCOPED_TRACE("line " + std::to_string(row + 1) + " " + line.name);
      // Numbers are compared as numbers, so the way the file spells them does not matter;
      // everything else is compared as text.
      if (line.source.of == Source::Of::kNumber || line.source.of == Source::Of::kFixedNumber) {
        EXPECT_EQ(value.number, GivenNumber(line.source, s));
      } else {
        const std::string given = Blanked(GivenText(line.source, line.meaning, s));
        // The value of such a line includes the fixed text around it, so prefix and suffix belong
        // in the expected text.
        const bool framed = !line.prefix.empty() || !line.suffix.empty();
        EXPECT_EQ(value.text, framed ? std::string(line.prefix) + given + std::string(line.suffix) : given);
      }
    }
  }
  // Catches rows beyond those the layout describes, which the loop above would never look at.
  EXPECT_EQ(row, report.rows.size());
}

// The layout describes one record, and the outer loop goes through it again for as long as rows
// remain. The sources are taken by value because their record number changes on each pass.
void ExpectFieldsGiven(const hgears::inspect::FileReport& report, const hgears::layout::RecordLayout& layout,
                       Sources s) {
  std::size_t row = 0;
  while (row < report.rows.size()) {
    // Rows count records from 1, with 0 for no record number, while the sources count from 0:
    // record 3 becomes 2, and both 0 and 1 become 0.
    s.record = report.rows[row].at.record == 0 ? 0 : static_cast<int>(report.rows[row].at.record) - 1;
    for (const hgears::layout::RecordField& field : layout.fields) {
      ASSERT_LT(row, report.rows.size());
      const auto& value = report.rows[row++].value;
      SCOPED_TRACE("offset " + std::to_string(field.offset) + " " + field.name);
      // A field's width covers all its repeats, so 10 bytes with a count of 2 leave 5 for each.
      // Fill cells use the whole width instead.
      const std::size_t width = field.width / field.count;
      switch (field.cell) {
        case Cell::kFill: EXPECT_EQ(value.text, std::string(field.width, layout.fill)); break;
        case Cell::kString:
          // One byte of the cell is not available for text, so a 36-byte cell keeps 35 characters.
          EXPECT_EQ(value.text, GivenText(field.source, field.meaning, s).substr(0, width - 1));
          break;
        case Cell::kText:
          // Cut first, then trimmed, because the cut can leave a blank at the end: "AB CD" in 3
          // bytes is "AB " and reads back as "AB".
          EXPECT_EQ(value.text, WithoutTrailingBlanks(GivenText(field.source, field.meaning, s).substr(0, width)));
          break;
        // True is stored as -1, not 1.
        case Cell::kFlagPair: EXPECT_EQ(value.number, field.source.flag(s) ? -1 : 0); break;
        case Cell::kMbf: EXPECT_EQ(value.number, GivenNumber(field.source, s)); break;
        default:
          // The expected number goes through the cell's own type first, since a value too large
          // for it cannot come back as it was given.
          EXPECT_EQ(value.number, hgears::layout::StoredNumber(field.cell, GivenNumber(field.source, s)));
          break;
      }
    }
  }
}

TEST(InspectRoundTrip, EveryFieldReadsBackAsItsWriterWasGivenIt) {
  const auto writers = Writers();
  // Not const, because the builders take a caller they may change: one of them is handed its
  // clock.
  for (Caller& caller : Callers()) {
    SCOPED_TRACE(caller.what);
    const Sources s{caller.call,  caller.host, caller.settings, caller.user, caller.doorDirectory,
                    caller.now,   &caller.clock};
    for (const hgears::DropFormat& format : hgears::DropFormats()) {
      // The table also lists formats that are only read; they have no writer to compare with.
      if (!format.writtenByHgears) continue;
      SCOPED_TRACE(std::string(format.title));
      const Builder* writer = WriterOf(format, writers);
      ASSERT_NE(writer, nullptr) << "no writer in this test for a format hgears writes";
      const std::string bytes = (*writer)(caller);
      // By name and shape the inspector picks the very layout that wrote the file.
      EXPECT_EQ(hgears::inspect::RecogniseDropFile(format.fileName == "DORINFOn.DEF" ? "DORINFO1.DEF"
                                                                                    : format.fileName,
                                                   bytes, {}),
                &format);
      // Decoded with the known format rather than the recognised one, so a wrong guess above does
      // not spoil the field checks.
      const hgears::inspect::FileReport report = hgears::inspect::InspectAs(format, bytes);
      // The message is built only when the check fails, so front() is not called on an empty list.
      EXPECT_TRUE(report.findings.empty()) << report.findings.front();
      if (format.text != nullptr) {
        ExpectLinesGiven(report, *format.text, s);
      } else {
        ExpectFieldsGiven(report, *format.record, s);
      }
      // The only warnings are those of the minutes: none left is worth one.
      for (const auto& row : report.rows) {
        for (const std::string& finding : row.value.findings) {
          EXPECT_EQ(finding, "no minutes left") << row.name;
          // The finding is allowed at zero or below, so the caller with one minute left must have
          // none.
          EXPECT_LE(caller.call.minutesLeft, 0) << row.name;
        }
      }
    }
  }
}

// A few fields named by hand against the records, so the round trip is
// held to the records themselves and not only to the sources in the tables.
TEST(InspectRoundTrip, FieldsCarryTheRecordsTheyName) {
  // A copy, since the list it comes from is gone after this statement.
  Caller c = Callers().back();  // the largest numbers
  // Gives the first field of that name, by value because the report ends with the call. An unknown
  // name fails the test instead of quietly returning an empty value.
  auto row = [](const std::string& bytes, const hgears::DropFormat& format, const std::string& name) {
    const auto report = hgears::inspect::InspectAs(format, bytes);
    for (const auto& r : report.rows) {
      if (r.name == name) return r.value;
    }
    ADD_FAILURE() << "no field " << name;
    return hgears::inspect::Value{};
  };
  const auto& formats = hgears::DropFormats();
  // The written return type keeps this a reference into the table; plain auto would copy the
  // format. A layout that no format has falls back on the first entry.
  auto formatOf = [&formats](const void* layout) -> const hgears::DropFormat& {
    for (const auto& f : formats) {
      if (f.text == layout || f.record == layout) return f;
    }
    return formats.front();
  };
  const std::string gap = hgears::BuildDoorSysGap(c.call, c.host, c.settings, c.user);
  EXPECT_EQ(row(gap, formatOf(&hgears::DoorSysGapLayout()), "minutes remaining this call").number, 32767);
  // 32767 * 60 = 1966020, which no longer fits in 16 bits.
  EXPECT_EQ(row(gap, formatOf(&hgears::DoorSysGapLayout()), "seconds remaining this call").number, 1966020);
  // This is the port speed, not the caller's 115200.
  EXPECT_EQ(row(gap, formatOf(&hgears::DoorSysGapLayout()), "baud rate").number, 230400);
  const std::string exitinfo = hgears::BuildExitinfo(c.call, c.user, c.settings, c.now);
  const auto& ra = formatOf(&hgears::ExitinfoLayout());
  // Not the 230400 of the GAP file, nor its low 16 bits, which would be 33792.
  EXPECT_EQ(row(exitinfo, ra, "baud rate").number, 65535);
  // Counted from the logon minute, 1439 * 60 = 86340, and not from the current time, which is 59
  // seconds later.
  EXPECT_EQ(row(exitinfo, ra, "logon second of the day").number, 86340);
  EXPECT_EQ(row(exitinfo, ra, "logon date").text, "12/31/99");
  const std::string sys12 = hgears::BuildPcboard12Sys(c.call, c.user, c.settings, c.now);
  // Taken from now, seconds included: 23 * 3600 + 59 * 60 + 59 = 86399.
  EXPECT_EQ(row(sys12, formatOf(&hgears::Pcboard12SysLayout()), "time of day (seconds)").number, 86399);
  const std::string users14 = hgears::BuildPcboard14Users(c.call, c.user, c.settings);
  // The largest value of one unsigned byte, although the level set for this caller is 32767.
  EXPECT_EQ(row(users14, formatOf(&hgears::Pcboard14UserLayout()), "security level").number, 255);
}

}  // namespace
