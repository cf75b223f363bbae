/*
 * Builds the PCBoard 12 drop files from three constant tables: two of fixed-width record fields
 * and one of text lines. Each builder gathers its inputs into a Sources value and passes it with a
 * layout to a shared writer, which calls the small functions named in the table to get each value.
 * Inputs a layout does not use are filled with placeholders, so a field given a new source may
 * need its builder to supply more. The accessors return the same tables that the writers use.
 */
#include "doorif/dropfiles/pcboard12.h"

#include <cstdint>

#include "board/layout/layout_writer.h"
#include "board/layout/record_builder.h"
#include "doorif/dropfiles/meanings.h"
#include "doorif/dropfiles/pcboard_common.h"
#include "doorif/dropfiles/values.h"
#include "doorif/run.h"

namespace hgears {

namespace {

using namespace layout;
using namespace layout::values;
using namespace pcboard;

// Lets a cell that otherwise holds a number from 0 to 9999 also hold this word.
constexpr Name kLoca[] = {{"Loca", "local caller"}};

// Record 0 of USERS is the sysop's and gets a fixed city; the other record takes the city from its
// own data.
std::string_view UsersCity(const Sources& s) { return s.record == 0 ? std::string_view("Home Sweet Home") : RecordCity(s); }

// The cell is four characters wide, so "Local" is cut to "Loca" here. The test is on the caller's
// speed, whereas the version 14 files test the port speed.
std::string SpeedText(const Sources& s) {
  return s.call.callerBaud == 0 ? std::string("Loca") : std::to_string(s.call.callerBaud);
}
// Seconds are formed in 32 bits from the 16-bit minutes.
long long LogonSeconds(const Sources& s) { return std::int32_t{s.call.logonMinute} * 60; }
// 600 minutes become 36000 seconds, already more than a signed 16-bit number holds.
long long AllowedSeconds(const Sources& s) { return std::int32_t{s.call.minutesAllowed} * 60; }
// 13:05:09 gives (13 * 60 + 5) * 60 + 9 = 47109; the last second of a day gives 86399, the top of
// the range of kSecondOfDay. It needs the clock reading, which only the PCBOARD.SYS builder
// supplies.
long long SecondOfDay(const Sources& s) { return (s.now.hour * 60 + s.now.minute) * 60 + s.now.second; }

// Each entry starts with offset and length, and each offset is the previous offset plus the
// previous length, ending at 127 + 1 = 128. Changing one width therefore means moving every later
// field. For a repeated cell the length covers the whole run: eleven 2-byte integers take 22
// bytes. The user record number is fixed at 2 because the caller's record is the second in USERS,
// counting from one.
constexpr RecordField kSysFields[] = {
    {0, 2, "screen display", Cell::kFlagPair, kMinusOneZero, FlagFrom(Display)},
    {2, 2, "printer", Cell::kFlagPair, kMinusOneZero, FlagFrom(Printer)},
    {4, 2, "page bell", Cell::kFlagPair, kMinusOneZero, FlagFrom(PageBell)},
    {6, 2, "caller alarm", Cell::kFlagPair, kMinusOneZero, FlagFrom(Alarm)},
    {8, 2, "(blanks)", Cell::kFill},
    {10, 4, "baud rate (4 characters)", Cell::kText, {Kind::kNumber, 0, 9999, kLoca}, From(SpeedText)},
    {14, 27, "user's full name", Cell::kText, kText, From(CallerName)},
    {41, 15, "user's first name", Cell::kText, kText, From(FirstName)},
    {56, 2, "graphics", Cell::kFlagPair, kMinusOneZero, FlagFrom(Ansi)},
    {58, 12, "password", Cell::kText, kText, From(RecordPassword)},
    {70, 2, "user record number in USERS", Cell::kInt16, kInt16, FixedNumber(2)},
    {72, 4, "time logged on (seconds)", Cell::kMbf, kSecondOfDay, From(LogonSeconds)},
    {76, 4, "time allowed (seconds)", Cell::kMbf, kSeconds, From(AllowedSeconds)},
    {80, 4, "time of day (seconds)", Cell::kMbf, kSecondOfDay, From(SecondOfDay)},
    {84, 5, "logon time", Cell::kText, kTime, From(LogonTime)},
    {89, 22, "(eleven integers 0)", Cell::kInt16, kInt16, FixedNumber(0), 11},
    {111, 8, "(fixed)", Cell::kInt64, kInt32, FixedNumber(9999)},
    {119, 2, "(fixed)", Cell::kInt16, kInt16, FixedNumber(0)},
    {121, 4, "(blanks)", Cell::kFill},
    {125, 2, "error-correcting connection", Cell::kFlagPair, kMinusOneZero, FlagFrom(ErrorCorrecting)},
    {127, 1, "node chat status", Cell::kText, kText, Fixed("U")},
};

// One table serves both USERS records; the sources look at the record index to tell the sysop from
// the caller. The fields again join without gaps, the last ending at 237 + 19 = 256. Both phone
// fields take the same source, so they hold the same text.
constexpr RecordField kUserFields[] = {
    {0, 25, "user's full name", Cell::kText, kText, From(RecordName)},
    {25, 24, "city", Cell::kText, kText, From(UsersCity)},
    {49, 12, "password", Cell::kText, kText, From(PasswordOrSysop)},
    {61, 13, "business/data phone", Cell::kText, kText, From(PhoneText)},
    {74, 13, "home/voice phone", Cell::kText, kText, From(PhoneText)},
    {87, 8, "last date on", Cell::kText, kDate, From(LastOnDate)},
    {95, 5, "last time on", Cell::kText, kTime, From(LastOnTime)},
    {100, 1, "expert mode", Cell::kText, kYesNo, FlagFrom(Expert)},
    {101, 1, "(fixed)", Cell::kText, kText, Fixed("N")},
    {102, 9, "(fixed)", Cell::kText, kText, Fixed("100000000")},
    {111, 1, "(fixed)", Cell::kText, kText, Fixed("1")},
    {112, 1, "(fixed)", Cell::kText, kText, Fixed("N")},
    {113, 6, "(fixed date)", Cell::kText, kYymmdd, Fixed("900901")},
    {119, 2, "security level", Cell::kInt16, kInt16, From(SecurityLevel)},
    {121, 2, "times on", Cell::kInt16, kInt16, From(TimesOn)},
    {123, 2, "page length", Cell::kInt16, kInt16, From(ScreenLength)},
    {125, 20, "(ten integers 0)", Cell::kInt16, kInt16, FixedNumber(0), 10},
    {145, 2, "uploads", Cell::kInt16, kInt16, From(Uploads)},
    {147, 2, "downloads", Cell::kInt16, kInt16, From(Downloads)},
    {149, 2, "(fixed)", Cell::kInt16, kInt16, FixedNumber(0)},
    {151, 1, "(fixed)", Cell::kText, kText, Fixed("N")},
    {152, 6, "(fixed date)", Cell::kText, kYymmdd, Fixed("900901")},
    {158, 2, "(fixed)", Cell::kInt16, kInt16, FixedNumber(1)},
    {160, 9, "(fixed)", Cell::kText, kText, Fixed("100000000")},
    {169, 8, "(fixed)", Cell::kInt64, kInt32, FixedNumber(9999)},
    {177, 30, "(product)", Cell::kText, kText, From(ProductText)},
    {207, 30, "(maker)", Cell::kText, kText, Fixed(kPcboardMakerText)},
    {237, 19, "(blanks)", Cell::kFill},
};

// Only -1 has a name here; other 16-bit numbers stay plain numbers. The line that uses it is fixed
// at -1, so this version reports a locked port for every call.
constexpr Name kPortLockedNames[] = {{"-1", "port locked"}};

constexpr LineField kDatLines[] = {
    {"header", kText, Fixed("*** PCBoard Version 12.1 data file ***")},
    {"sysop name", kText, From(SysopName)},
    {"(fixed)", kText, Fixed("")},
    {"(fixed)", kInt16, Fixed("-1")},
    {"(fixed)", kInt16, Fixed("110"), 12},
    {"(fixed)", kText, Fixed("MSGS")},
    {"(fixed)", kText, Fixed("CALLER")},
    {"(fixed)", kText, Fixed("\\")},
    {"(fixed)", kText, Fixed("WELCOME")},
    {"(fixed)", kText, Fixed("NEWUSER")},
    {"user file", kText, From(UsersPath)},
    {"(fixed)", kText, Fixed("CNAMES")},
    {"(fixed)", kText, Fixed("FSEC")},
    {"(fixed)", kText, Fixed("PWRD")},
    {"(fixed)", kText, Fixed("TCAN")},
    {"(fixed)", kText, Fixed("REMOTE")},
    {"(fixed)", kText, Fixed("ANSWER")},
    {"(fixed)", kText, Fixed("NEWREG")},
    {"(fixed)", kText, Fixed("DOORS")},
    {"(fixed)", kText, Fixed("NEWS")},
    {"(fixed)", kText, Fixed("USERNET.DAT")},
    {"(fixed)", kText, Fixed("DOWNLOAD.TXT")},
    {"(fixed)", kText, Fixed(""), 7},
    {"(fixed)", kInt16, Fixed("60")},
    {"(fixed)", kText, Fixed("ATZ")},
    {"(fixed)", kText, Fixed("ATH1")},
    {"COM port", kPortNumber, From(PortText), 1, "COM"},
    {"opening speed", kSpeed, From(OpeningSpeed)},
    {"port locked", {Kind::kNumber, kInt16Low, kInt16High, kPortLockedNames}, Fixed("-1")},
    {"(fixed time)", kTime, Fixed("00:01")},
    {"(fixed time)", kTime, Fixed("23:59")},
    {"(fixed)", kInt16, Fixed("0"), 30},
    {"(fixed)", kInt16, Fixed("1")},
    {"(fixed)", kInt16, Fixed("0"), 4},
    {"(fixed)", kInt16, Fixed("-1")},
    {"(fixed)", kInt16, Fixed("0"), 4},
    {"(fixed)", kText, Fixed("")},
    {"(fixed)", kInt16, Fixed("0"), 2},
    {"(fixed time)", kTime, Fixed("00:00")},
    {"(fixed)", kInt16, Fixed("99")},
    {"(fixed)", kInt16, Fixed("00")},
    {"(fixed)", kInt16, Fixed("37")},
    {"network (separate user base)", kMinusOneZero, FlagFrom(SeparateUserBase)},
    {"node number", kNodeNumber, From(NodeText)},
    {"(fixed)", kInt16, Fixed("0")},
    {"(fixed)", kText, Fixed(""), 10},
    {"(fixed)", kText, Fixed("Leave a comment for the sysop [Y/N]?")},
    {"board name", kText, From(BoardName)},
    {"(fixed)", kInt16, Fixed("1")},
    {"(fixed)", kInt16, Fixed("-1")},
    {"(fixed)", kInt16, Fixed("32")},
    {"(fixed)", kInt16, Fixed("-1"), 3},
    {"(fixed)", kInt16, Fixed("0"), 2},
    {"(fixed)", kInt16, Fixed("-1")},
    {"(fixed)", kInt16, Fixed("8")},
    {"(fixed)", kInt16, Fixed("0"), 4},
    {"(fixed)", kInt16, Fixed("-1")},
    {"(fixed)", kInt16, Fixed("0"), 3},
    {"(fixed)", kInt16, Fixed("-1")},
    {"(fixed)", kInt16, Fixed("100")},
    {"(fixed)", kInt16, Fixed("0"), 2},
    {"(fixed)", kInt16, Fixed("20")},
    {"(fixed)", kInt16, Fixed("0"), 2},
    {"(fixed)", kText, Fixed("")},
};

// kBlanks is the fill for both records, so parts marked kFill come out as blanks. The sizes must
// agree with the ends of the field tables above.
constexpr RecordLayout kSysLayout{kPcboard12SysSize, RecordBuilder::kBlanks, kSysFields};
constexpr RecordLayout kUserLayout{kPcboard12UserSize, RecordBuilder::kBlanks, kUserFields};
constexpr TextLayout kDatLayout{kDatLines};

}  // namespace

// These references point to constants that last for the whole program, so callers may keep them.
const layout::RecordLayout& Pcboard12SysLayout() { return kSysLayout; }
const layout::RecordLayout& Pcboard12UserLayout() { return kUserLayout; }
const layout::TextLayout& Pcboard12DatLayout() { return kDatLayout; }

std::string BuildPcboard12Sys(const CallState& call, const UserRecord& user,
                              const SysopSettings& settings, const platform::DateTime& now) {
  // Sources is filled by position: the empty braces stand for the door directory, which no field
  // here needs, so that the clock reading lands in the last place.
  return WriteRecord(kSysLayout, {call, NoHost(), settings, user, {}, now});
}

std::string BuildPcboard12Users(const CallState& call, const UserRecord& user,
                                const SysopSettings& settings) {
  // The order matters: PCBOARD.SYS names record 2 as the caller's, so the sysop's record has to
  // come first.
  return SysopThenCaller(kUserLayout, {call, NoHost(), settings, user});
}

std::string BuildPcboard12Dat(const CallState& call, const HostConfig& host,
                              const SysopSettings& settings, const std::string& doorDirectory) {
  // The door directory is passed for the user file line. No line describes the caller's own
  // record, so the user is a placeholder.
  return WriteLines(kDatLayout, {call, host, settings, NoUser(), doorDirectory});
}

}  // namespace hgears
