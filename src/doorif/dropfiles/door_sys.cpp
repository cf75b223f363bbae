/*
 * Describes three layouts that share one file name and writes two of them. The GAP rows serve
 * twice: alone they are what BuildDoorSysGap writes, and followed by kFiftyTwoMore they describe
 * the longer file, whose added rows have a meaning but no source. The DOORWAY rows form a
 * separate, shorter table. Both builders pack their arguments into Sources and let WriteLines fill
 * the rows from it.
 */
#include "doorif/dropfiles/door_sys.h"

#include "board/layout/layout_writer.h"
#include "doorif/dropfiles/meanings.h"
#include "doorif/dropfiles/values.h"
#include "doorif/run.h"

namespace hgears {

namespace {

using namespace layout;
using namespace layout::values;

// Ansi is a yes or no, so the builder has use for GR and NG; 7E is a word the layout can name but
// the builder does not write.
constexpr Name kGapGraphicsWords[] = {{"GR", "ANSI graphics"}, {"NG", "no graphics"}, {"7E", "7 bits, even parity"}};
constexpr Meaning kGapGraphics{Kind::kWord, 0, 0, kGapGraphicsWords};

// Line 5 as a speed, or as the "port locked" flag some boards write there.
constexpr Name kDteWords[] = {{"0", "local caller"}, {"Y", "port locked"}, {"N", "port not locked"}};
constexpr Meaning kDteRate{Kind::kNumber, 0, kInt32High, kDteWords};

// The 31 lines of the GAP layout, the first 31 of the DOOR.SYS that other
// boards write in 52 lines.
constexpr LineField kGap[] = {
    {"COM port", kPortNumber, From(PortOrZero), 1, "COM", ":"},
    {"baud rate", kSpeed, From(PortBaud)},
    {"data bits", kDataBits, Fixed("8")},
    {"node number", kNodeNumber, From(NodeText)},
    {"DTE rate (locked port speed)", kDteRate, From(OpeningSpeed)},
    {"screen display", kYesNo, FlagFrom(Display)},
    {"printer", kYesNo, FlagFrom(Printer)},
    {"page bell", kYesNo, FlagFrom(PageBell)},
    {"caller alarm", kYesNo, FlagFrom(Alarm)},
    {"user's full name", kText, From(CallerName)},
    {"calling from", kText, From(City)},
    {"home phone", kText, From(PhoneText)},
    {"work/data phone", kText, From(PhoneText)},
    {"password", kText, From(Password)},
    {"security level", kSecurityLevel, From(SecurityLevel)},
    {"total times on", kInt16, From(TimesOn)},
    {"last date called", kDate, From(LastOnDate)},
    {"seconds remaining this call", kSecondsLeft, From(SecondsLeft)},
    {"minutes remaining this call", kMinutesLeft, From(MinutesLeft)},
    {"graphics mode", kGapGraphics, FlagFrom(Ansi)},
    {"page length", kInt16, From(ScreenLength)},
    {"expert mode", kYesNo, FlagFrom(Expert)},
    {"conferences registered in", kText, Fixed("1")},
    {"conference exited to door from", kText, Fixed("1")},
    {"user expiration date", kDate, Fixed("12/25/99")},
    {"user record number", kInt32, From(RecordNumber)},
    {"default protocol", kText, Fixed("N")},
    {"total uploads", kInt16, From(Uploads)},
    {"total downloads", kInt16, From(Downloads)},
    {"daily download K total", kInt32, Fixed("0")},
    {"daily download K limit", kInt32, Fixed("999999")},
};

// The bounds 0 to 15 span the sixteen text colours.
constexpr Meaning kColourNumber{Kind::kNumber, 0, 15};
constexpr Name kNoEvent[] = {{"none", "no event"}};
// Lets the event line hold the word "none" where a time would otherwise stand.
constexpr Meaning kEventTime{Kind::kTime, 0, 0, kNoEvent};

// Lines 32 to 52 of the DOOR.SYS other boards write.
constexpr LineField kFiftyTwoMore[] = {
    {"caller's birthdate", kDate},
    {"path to the MAIN directory", kText},
    {"path to the GEN directory", kText},
    {"sysop's name", kText},
    {"alias", kText},
    {"event time", kEventTime},
    {"error-correcting connection", kYesNo},
    {"ANSI supported, caller in NG mode", kYesNo},
    {"record locking", kYesNo},
    {"default colour", kColourNumber},
    {"time credits in minutes", kInt16},
    {"last new files scan date", kDate},
    {"time of this call", kTime},
    {"time of last call", kTime},
    {"daily files limit", kInt32},
    {"files downloaded today", kInt32},
    {"total K uploaded", kInt32},
    {"total K downloaded", kInt32},
    {"user comment", kText},
    {"total doors opened", kInt32},
    {"total messages left", kInt32},
};

constexpr Name kDoorwayGraphicsWords[] = {{"G", "ANSI graphics"}, {"M", "monochrome"}};
constexpr Name kDoorwayAlarmWords[] = {{"A", "alarm"}, {"S", "silent"}};

// The port goes out as a bare number here, where GAP's first line adds COM and a colon to the same
// PortOrZero value. The speed is CallerBaud, not GAP's PortBaud.
constexpr LineField kDoorway[] = {
    {"user's full name", kText, From(CallerName)},
    {"COM port", kPortNumber, From(PortOrZero)},
    {"baud rate", kSpeed, From(CallerBaud)},
    {"minutes remaining", kMinutesLeft, From(MinutesLeft)},
    {"graphics", {Kind::kWord, 0, 0, kDoorwayGraphicsWords}, FlagFrom(Ansi)},
    {"caller alarm", {Kind::kWord, 0, 0, kDoorwayAlarmWords}, FlagFrom(Alarm)},
};

constexpr TextLayout kGapLayout{kGap};
constexpr TextLayout kFiftyTwoLayout{kGap, kFiftyTwoMore};
constexpr TextLayout kDoorwayLayout{kDoorway};

}  // namespace

const layout::TextLayout& DoorSysGapLayout() { return kGapLayout; }
const layout::TextLayout& DoorSys52Layout() { return kFiftyTwoLayout; }
const layout::TextLayout& DoorSysDoorwayLayout() { return kDoorwayLayout; }

std::string BuildDoorSysGap(const CallState& call, const HostConfig& host,
                            const SysopSettings& settings, const UserRecord& user) {
  return WriteLines(kGapLayout, {call, host, settings, user});
}

// Takes no user record, so each row of kDoorway must draw on the call, host or settings; NoUser()
// fills the remaining place.
std::string BuildDoorSysDoorway(const CallState& call, const HostConfig& host,
                                const SysopSettings& settings) {
  return WriteLines(kDoorwayLayout, {call, host, settings, NoUser()});
}

}  // namespace hgears
