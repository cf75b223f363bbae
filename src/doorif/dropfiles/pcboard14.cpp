/*
 * Builds the PCBoard 14 drop files the same way as version 12: constant tables of fields or lines,
 * small functions that pull each value out of a Sources value, and shared writers that walk the
 * tables. The layouts differ enough to need tables of their own: PCBOARD.SYS now carries the port
 * and node, several numbers shrink to one byte, and the last date on is reordered. The speed
 * texts, the port digit and the date conversion exist to fit those narrower cells. The accessors
 * return the same tables that the writers use.
 */
#include "doorif/dropfiles/pcboard14.h"

#include <cstdint>

#include "board/layout/layout_writer.h"
#include "board/layout/record_builder.h"
#include "common/integer_rule.h"
#include "doorif/dropfiles/meanings.h"
#include "doorif/dropfiles/pcboard_common.h"
#include "doorif/dropfiles/values.h"
#include "doorif/run.h"

namespace hgears {
namespace {

using namespace layout;
using namespace layout::values;
using namespace pcboard;

constexpr Name kLocal[] = {{"Local", "local caller"}};
// Five characters hold either the whole word "Local" or a speed of up to five digits, such as
// 57600; hence the limit of 99999.
constexpr Meaning kSpeedText{Kind::kNumber, 0, 99999, kLocal};

// "Local" when the port speed is 0, else the speed.
std::string CallerSpeedText(const Sources& s) {
  // The port speed decides, but the caller's speed is printed: port 19200 and caller 2400 give
  // "2400". Testing the same value as PortSpeedText keeps the two fields in step, so both say
  // "Local" or neither does.
  return s.call.portBaud == 0 ? std::string("Local") : std::to_string(s.call.callerBaud);
}
std::string PortSpeedText(const Sources& s) {
  return s.call.portBaud == 0 ? std::string("Local") : std::to_string(s.call.portBaud);
}
long long LogonMinute(const Sources& s) { return s.call.logonMinute; }
long long MinutesAllowed(const Sources& s) { return s.call.minutesAllowed; }
// Node text "3" is stored as the byte value 3, not as the character '3', which would be 51.
long long NodeNumber(const Sources& s) { return common::IntegerOf(s.host.nodeText); }  // the number, not its digit
// The opposite of the node: this one-character cell holds the port as text, so port "2" is stored
// as the character '2'. Only the first character is taken, and an empty port text gives "0". The
// returned view points into the port text and does not own it.
std::string_view PortDigit(const Sources& s) {
  return s.host.portText.empty() ? std::string_view("0") : std::string_view(s.host.portText).substr(0, 1);
}
// Record 0, the sysop's, has no city in this version and leaves the field blank.
std::string_view UsersCity(const Sources& s) { return s.record == 0 ? std::string_view() : RecordCity(s); }
std::string LastDate(const Sources& s) { return Pcboard14LastDate(s.call.lastOnDate); }
// A local call has speed 0 and so counts as slow too; 2400 is still slow, 9600 is not.
bool SlowLine(const Sources& s) { return s.call.callerBaud <= 2400; }
bool Hayes9600(const Sources& s) { return s.settings.hayes9600 != 0; }

// Offsets run without gaps, each being the previous offset plus the previous length, up to 126 + 2
// = 128, so a changed width moves every later field. Logon time appears twice, as minutes of the
// day at 52 and as text at 56; both must describe the same moment. The user record number is 2
// because USERS holds the sysop first and the caller second.
constexpr RecordField kSysFields[] = {
    {0, 2, "screen display", Cell::kFlagPair, kMinusOneZero, FlagFrom(Display)},
    {2, 2, "printer", Cell::kFlagPair, kMinusOneZero, FlagFrom(Printer)},
    {4, 2, "page bell", Cell::kFlagPair, kMinusOneZero, FlagFrom(PageBell)},
    {6, 2, "caller alarm", Cell::kFlagPair, kMinusOneZero, FlagFrom(Alarm)},
    {8, 1, "(blank)", Cell::kFill},
    {9, 2, "error-correcting connection", Cell::kFlagPair, kMinusOneZero, FlagFrom(ErrorCorrecting)},
    {11, 1, "graphics", Cell::kText, kYesNo, FlagFrom(Ansi)},
    {12, 1, "node chat status", Cell::kText, kText, Fixed("U")},
    {13, 5, "caller's speed", Cell::kText, kSpeedText, From(CallerSpeedText)},
    {18, 5, "port speed", Cell::kText, kSpeedText, From(PortSpeedText)},
    {23, 2, "user record number in USERS", Cell::kInt16, kInt16, FixedNumber(2)},
    {25, 15, "user's first name", Cell::kText, kText, From(FirstName)},
    {40, 12, "password", Cell::kText, kText, From(RecordPassword)},
    {52, 2, "logon time (minutes)", Cell::kInt16, kMinuteOfDay, From(LogonMinute)},
    {54, 2, "minutes used today", Cell::kInt16, kInt16, FixedNumber(0)},
    {56, 5, "logon time", Cell::kText, kTime, From(LogonTime)},
    {61, 2, "minutes allowed", Cell::kInt16, kInt16, From(MinutesAllowed)},
    {63, 2, "download K allowed", Cell::kInt16, kInt16, FixedNumber(9999)},
    {65, 1, "conference", Cell::kByte, kByte, FixedNumber(0)},
    {66, 10, "(blanks)", Cell::kFill},
    {76, 2, "(fixed)", Cell::kInt16, kInt16, FixedNumber(0)},
    {78, 2, "(fixed)", Cell::kInt16, kInt16, FixedNumber(0)},
    {80, 4, "(blanks)", Cell::kFill},
    {84, 25, "user's full name", Cell::kText, kText, From(CallerName)},
    {109, 2, "minutes left", Cell::kInt16, kMinutesLeft, From(MinutesLeft)},
    {111, 1, "node number", Cell::kByte, kByte, From(NodeNumber)},
    {112, 5, "event time", Cell::kText, kTime, Fixed("00:00")},
    {117, 2, "event active", Cell::kFlagPair, kMinusOneZero, FlagFrom(Off)},
    {119, 2, "slide event", Cell::kFlagPair, kMinusOneZero, FlagFrom(On)},
    {121, 4, "memorized message number", Cell::kMbf, kInt32, FixedNumber(0)},
    {125, 1, "COM port", Cell::kText, kPortNumber, From(PortDigit)},
    {126, 2, "(blanks)", Cell::kFill},
};

// Used for the sysop's and the caller's record alike, with no gaps up to 385 + 15 = 400. Security
// level and page length are single bytes here, where version 12 gives them 16 bits. The expiry
// date is fixed, but the level after expiry takes the same source as the current level, so a door
// that applies the expiry arrives at an equal level. The last-read run is 40 cells of 4 bytes, 160
// in all, so count and length must change together.
constexpr RecordField kUserFields[] = {
    {0, 25, "user's full name", Cell::kText, kText, From(RecordName)},
    {25, 24, "city", Cell::kText, kText, From(UsersCity)},
    {49, 12, "password", Cell::kText, kText, From(PasswordOrSysop)},
    {61, 13, "business/data phone", Cell::kText, kText, From(PhoneText)},
    {74, 13, "home/voice phone", Cell::kText, kText, From(PhoneText)},
    {87, 6, "last date on", Cell::kText, kYymmdd, From(LastDate)},
    {93, 5, "last time on", Cell::kText, kTime, From(LastOnTime)},
    {98, 1, "expert mode", Cell::kText, kYesNo, FlagFrom(Expert)},
    {99, 1, "protocol", Cell::kText, kText, Fixed("N")},
    {100, 1, "(blank)", Cell::kFill},
    {101, 6, "date of the last file scan", Cell::kText, kYymmdd, Fixed("900901")},
    {107, 1, "security level", Cell::kByte, kByte, From(SecurityLevel)},
    {108, 2, "times on", Cell::kInt16, kInt16, From(TimesOn)},
    {110, 1, "page length", Cell::kByte, kByte, From(ScreenLength)},
    {111, 2, "uploads", Cell::kInt16, kInt16, From(Uploads)},
    {113, 2, "downloads", Cell::kInt16, kInt16, From(Downloads)},
    {115, 8, "bytes downloaded today", Cell::kInt64, kInt32, FixedNumber(0)},
    {123, 30, "(product)", Cell::kText, kText, From(ProductText)},
    {153, 30, "(maker)", Cell::kText, kText, Fixed(kPcboardMakerText)},
    {183, 2, "elapsed time", Cell::kInt16, kInt16, FixedNumber(0)},
    {185, 6, "expiry date", Cell::kText, kYymmdd, Fixed("900901")},
    {191, 1, "security after expiry", Cell::kByte, kByte, From(SecurityLevel)},
    {192, 1, "last conference", Cell::kByte, kByte, FixedNumber(0)},
    {193, 15, "conference bit sets (blanks)", Cell::kFill},
    {208, 8, "K downloaded", Cell::kInt64, kInt32, From(DownloadKb)},
    {216, 8, "K uploaded", Cell::kInt64, kInt32, From(UploadKb)},
    {224, 1, "delete flag", Cell::kText, kYesNo, Fixed("N")},
    {225, 160, "last message read, 40 conferences", Cell::kMbf, kInt32, FixedNumber(0), 40},
    {385, 15, "(blanks)", Cell::kFill},
};

constexpr LineField kDatLines[] = {
    {"header", kText, Fixed("*** PCBoard Version 14.0 data file ***")},
    {"sysop name", kText, From(SysopName)},
    {"(fixed)", kText, Fixed("")},
    {"(fixed)", kInt16, Fixed("-1"), 2},
    {"(fixed)", kInt16, Fixed("110"), 18},
    {"(fixed)", kText, Fixed(""), 5},
    {"user file", kText, From(UsersPath)},
    {"(fixed)", kText, Fixed("CALLER")},
    {"(fixed)", kText, Fixed("CNAMES")},
    {"(fixed)", kText, Fixed("PWRD")},
    {"(fixed)", kText, Fixed("FSEC")},
    {"(fixed)", kText, Fixed("UPSEC")},
    {"(fixed)", kText, Fixed("TCAN")},
    {"(fixed)", kText, Fixed("WELCOME")},
    {"(fixed)", kText, Fixed("NEWUSER")},
    {"(fixed)", kText, Fixed("CLOSED")},
    {"(fixed)", kText, Fixed("WARNING")},
    {"(fixed)", kText, Fixed("EXPIRED")},
    {"(fixed)", kText, Fixed("USERNET.DAT")},
    {"(fixed)", kText, Fixed("CNFN")},
    {"(fixed)", kText, Fixed("NEWASK")},
    {"(fixed)", kText, Fixed("NEWREG")},
    {"(fixed)", kText, Fixed("PCBPROT.DAT")},
    {"(fixed)", kText, Fixed("DOWNLOAD.TXT")},
    {"(fixed)", kText, Fixed("SCRIPT0")},
    {"(fixed)", kText, Fixed("ANSWER0")},
    {"(fixed)", kText, Fixed("PCBML.DAT")},
    {"(fixed)", kText, Fixed("GROUP")},
    {"(fixed)", kInt16, Fixed("60")},
    {"COM port", kPortNumber, From(PortText), 1, "COM"},
    {"opening speed", kSpeed, From(OpeningSpeed)},
    {"port locked", kMinusOneZero, FlagFrom(PortLocked)},
    {"(fixed)", kText, Fixed("ATZ")},
    {"(fixed)", kText, Fixed("ATH1")},
    {"(fixed)", kInt16, Fixed("0")},
    {"Hayes 9600 modem", kMinusOneZero, FlagFrom(Hayes9600)},
    {"(fixed)", kInt16, Fixed("0"), 2},
    {"(fixed)", kInt16, Fixed("-1")},
    {"(fixed)", kInt16, Fixed("0"), 3},
    {"(fixed)", kInt16, Fixed("-1")},
    {"(fixed time)", kTime, Fixed("00:01")},
    {"(fixed time)", kTime, Fixed("23:59")},
    {"(fixed)", kInt16, Fixed("0"), 2},
    {"(fixed)", kInt16, Fixed("-1")},
    {"(fixed)", kInt16, Fixed("0"), 2},
    {"(fixed)", kInt16, Fixed("-1")},
    {"(fixed)", kInt16, Fixed("0"), 5},
    {"(fixed)", kInt16, Fixed("-1")},
    {"(fixed)", kInt16, Fixed("0"), 2},
    {"(fixed)", kInt16, Fixed("-1"), 3},
    {"(fixed)", kInt16, Fixed("0")},
    {"(fixed)", kInt16, Fixed("-1"), 2},
    // The opposite test to PCBOARD.SYS offset 9: on at 2400 and below.
    {"line at 2400 baud or less", kMinusOneZero, FlagFrom(SlowLine)},
    {"(fixed)", kInt16, Fixed("5")},
    {"network (separate user base)", kMinusOneZero, FlagFrom(SeparateUserBase)},
    {"node number", kNodeNumber, From(NodeText)},
    {"(fixed)", kInt16, Fixed("10")},
    {"(fixed)", kInt16, Fixed("15")},
    {"board name", kText, From(BoardName)},
    {"(fixed)", kText, Fixed(""), 12},
    {"(fixed)", kText, Fixed("X")},
    {"(fixed)", kInt16, Fixed("0")},
    {"(fixed)", kInt16, Fixed("99")},
    {"(fixed)", kInt16, Fixed("37")},
    {"(fixed)", kInt16, Fixed("0"), 2},
    {"(fixed time)", kTime, Fixed("00:00")},
    {"(fixed)", kInt16, Fixed("5")},
    {"(fixed)", kInt16, Fixed("0"), 2},
    {"(fixed)", kInt16, Fixed("8")},
    {"(fixed)", kInt16, Fixed("0"), 2},
    {"(fixed)", kInt16, Fixed("300")},
    {"(fixed)", kInt16, Fixed("9"), 30},
    {"(fixed)", kInt16, Fixed("10")},
    {"(fixed)", kInt16, Fixed("0")},
};

// Blanks fill whatever the field tables mark as kFill. Each size has to match the end of its
// table: 128 for PCBOARD.SYS and 400 for a USERS record.
constexpr RecordLayout kSysLayout{kPcboard14SysSize, RecordBuilder::kBlanks, kSysFields};
constexpr RecordLayout kUserLayout{kPcboard14UserSize, RecordBuilder::kBlanks, kUserFields};
constexpr TextLayout kDatLayout{kDatLines};

}  // namespace

// The layouts are constants with static lifetime, so the references stay valid for the whole run.
const layout::RecordLayout& Pcboard14SysLayout() { return kSysLayout; }
const layout::RecordLayout& Pcboard14UserLayout() { return kUserLayout; }
const layout::TextLayout& Pcboard14DatLayout() { return kDatLayout; }

// Turns month-day-year with separators into year, month, day without them: "09-01-90" becomes
// "900901". The result has six characters for any input, which is the width of its field in USERS.
std::string Pcboard14LastDate(const std::string& lastOnDate) {
  // Characters 7, 8, 1, 2, 4, 5; a short date leaves blanks where it has none.
  std::string date;
  // Positions 2 and 5 hold the separators and are skipped; the year at 6 and 7 goes first.
  for (std::size_t index : {6, 7, 0, 1, 3, 4}) {
    // The length check keeps a short date from being read past its end: "09-01" gives two blanks
    // and then "0901", and an empty date gives six blanks.
    date += index < lastOnDate.size() ? lastOnDate[index] : ' ';
  }
  return date;
}

std::string BuildPcboard14Sys(const CallState& call, const UserRecord& user,
                              const HostConfig& host, const SysopSettings& settings) {
  // The host is needed here, unlike in version 12, because the record holds the COM port and node
  // number. No clock reading is passed, since the times in this record come from the call or are
  // fixed.
  return WriteRecord(kSysLayout, {call, host, settings, user});
}

std::string BuildPcboard14Users(const CallState& call, const UserRecord& user,
                                const SysopSettings& settings) {
  // Writes the sysop's record and then the caller's, matching the record number 2 stored in
  // PCBOARD.SYS.
  return SysopThenCaller(kUserLayout, {call, NoHost(), settings, user});
}

std::string BuildPcboard14Dat(const CallState& call, const HostConfig& host,
                              const SysopSettings& settings, const std::string& doorDirectory) {
  // The door directory must be the one where USERS is written, because the user file line sends
  // the door there.
  return WriteLines(kDatLayout, {call, host, settings, NoUser(), doorDirectory});
}

}  // namespace hgears
