/*
 * Lays out the EXITINFO.BBS record as a table of offsets, widths, cell types, meanings and value
 * sources, and fills it for one call. BuildExitinfo gathers the call, settings, user and date into
 * one set of sources, and WriteRecord forms the bytes from those and the table. The small
 * functions ahead of the table supply values peculiar to this record. Places without a value from
 * the call hold fixed numbers, fixed texts or fill.
 */
#include "doorif/dropfiles/exitinfo.h"

#include <cstdint>

#include "board/layout/layout_writer.h"
#include "board/layout/record_builder.h"
#include "common/product.h"
#include "common/text_rules.h"
#include "doorif/dropfiles/meanings.h"
#include "doorif/dropfiles/values.h"
#include "doorif/run.h"

namespace hgears {
namespace {

using namespace layout;
using namespace layout::values;

// Fills the comment field at offset 965. That field is 81 bytes, a length byte and 80 places, so a
// longer product name or version must still leave the whole text within 80 characters.
std::string_view IdentificationText(const Sources&) {
  // Static because the function returns a view: a local string would be gone before the record was
  // written.
  static const std::string text =
      std::string(common::kProductName) + " " + std::string(common::kVersion) + " door interface for GT Power";
  return text;
}
// Returns a string of its own, since the text is formed anew. It serves three fields: the time
// log's start, the event's last run and the logon date, which therefore all show the date given to
// BuildExitinfo.
std::string Today(const Sources& s) { return ExitinfoDateText(s.now); }
// Takes the first 9 characters of extraText and trims them, so "03/05/91 " becomes the 8
// characters that a 9-byte field holds after its length byte. The table gives the field a text
// meaning, not a date one.
std::string_view FirstCall(const Sources& s) { return Trimmed(common::Left(s.user.extraText, 9)); }
// The attribute bits: clear screen and more prompt, and 8 for ANSI.
long long Attributes(const Sources& s) { return s.call.ansi ? 14 : 6; }
// Seconds from minutes are formed in 32 bits (a logon at 23:59 is 86340).
long long LogonSecond(const Sources& s) { return std::int32_t{s.call.logonMinute} * 60; }
// Turns the test into exactly 1 or 0, the form a flag byte takes.
long long ErrorFree(const Sources& s) { return ErrorCorrecting(s) ? 1 : 0; }

// Doors find values by offset, so each field must start where the one before it ends; widening one
// means moving all later offsets. The width covers all repeats: the 450-byte menu stack is 50
// strings of 9 bytes, the EMSI texts are 5 of 41, and the hourly counts are 24 words of 2. The
// event status of 2 is the one kEventStates calls disabled, so the event's start time and last run
// are only well-formed fillers.
constexpr RecordField kFields[] = {
    // System part.
    {0, 2, "baud rate", Cell::kUint16, kExitinfoSpeed, From(CallerBaud)},
    {2, 4, "total calls of the system", Cell::kInt32, kInt32, FixedNumber(1000)},
    {6, 36, "last caller", Cell::kString, kText, Fixed("unknown")},
    {42, 128, "reserved", Cell::kFill},
    // Time-log part.
    {170, 9, "time log start date", Cell::kString, kShortDate, From(Today)},
    {179, 48, "busy count per hour, 0 to 23", Cell::kInt16, kInt16, FixedNumber(5), 24},
    {227, 14, "busy count per weekday", Cell::kInt16, kInt16, FixedNumber(5), 7},
    // User part.
    {241, 36, "user name", Cell::kString, kText, From(CallerName)},
    {277, 26, "calling from", Cell::kString, kText, From(RecordCity)},
    {303, 16, "password", Cell::kString, kText, From(RecordPassword)},
    {319, 13, "data phone", Cell::kString, kText, From(PhoneText)},
    {332, 13, "home phone", Cell::kString, kText, From(PhoneText)},
    {345, 6, "last time on", Cell::kString, kTime, From(LastOnTime)},
    {351, 9, "last date on", Cell::kString, kDate, From(LastOnDate)},
    {360, 1, "attributes", Cell::kByte, kExitinfoAttributes, From(Attributes)},
    {361, 4, "user flags", Cell::kFill},
    {365, 2, "credit", Cell::kInt16, kInt16, FixedNumber(0)},
    {367, 2, "pending", Cell::kInt16, kInt16, FixedNumber(0)},
    {369, 2, "messages posted", Cell::kInt16, kInt16, FixedNumber(0)},
    {371, 2, "highest message read", Cell::kInt16, kInt16, FixedNumber(0)},
    {373, 2, "security level", Cell::kInt16, kInt16, From(SecurityLevel)},
    {375, 2, "times on", Cell::kInt16, kInt16, From(TimesOn)},
    {377, 2, "uploads", Cell::kInt16, kInt16, From(Uploads)},
    {379, 2, "downloads", Cell::kInt16, kInt16, From(Downloads)},
    {381, 2, "upload K", Cell::kInt16, kInt16, From(UploadKb)},
    {383, 2, "download K", Cell::kInt16, kInt16, From(DownloadKb)},
    {385, 2, "K downloaded today", Cell::kInt16, kInt16, FixedNumber(0)},
    {387, 2, "minutes used today", Cell::kInt16, kInt16, FixedNumber(0)},
    {389, 2, "screen length", Cell::kInt16, kInt16, From(ScreenLength)},
    {391, 1, "last password change", Cell::kByte, kByte, FixedNumber(0)},
    {392, 1, "second attributes", Cell::kByte, kByte, FixedNumber(0)},
    {393, 1, "group", Cell::kByte, kByte, FixedNumber(0)},
    {394, 2, "extended record number", Cell::kInt16, kInt16, FixedNumber(1)},
    {396, 3, "reserved", Cell::kFill},
    // Event part.
    {399, 1, "event status", Cell::kByte, kByte, FixedNumber(2)},
    {400, 6, "event start time", Cell::kString, kClockTime, From(ClockTime)},
    {406, 1, "event errorlevel", Cell::kByte, kByte, FixedNumber(0)},
    {407, 1, "event days", Cell::kByte, kByte, FixedNumber(0)},
    {408, 1, "event forced", Cell::kByte, kFlagByte, FixedNumber(0)},
    {409, 9, "event last run", Cell::kString, kShortDate, From(Today)},
    // The call.
    {418, 1, "net mail entered", Cell::kByte, kFlagByte, FixedNumber(0)},
    {419, 1, "echo mail entered", Cell::kByte, kFlagByte, FixedNumber(0)},
    {420, 6, "logon time", Cell::kString, kTime, From(LogonTime)},
    {426, 9, "logon date", Cell::kString, kShortDate, From(Today)},
    {435, 2, "time limit (minutes left)", Cell::kInt16, kMinutesLeft, From(MinutesLeft)},
    {437, 4, "logon second of the day", Cell::kInt32, kSecondOfDay, From(LogonSecond)},
    {441, 4, "credit", Cell::kInt32, kInt32, FixedNumber(0)},
    {445, 2, "user record number", Cell::kInt16, kInt16, FixedNumber(1)},
    {447, 2, "read-through", Cell::kInt16, kInt16, FixedNumber(0)},
    {449, 2, "page times", Cell::kInt16, kInt16, FixedNumber(0)},
    {451, 2, "download limit", Cell::kInt16, kInt16, FixedNumber(9999)},
    {453, 6, "time the file was made", Cell::kString, kClockTime, From(ClockTime)},
    {459, 16, "logon password", Cell::kString, kText, From(RecordPassword)},
    {475, 1, "wants chat", Cell::kByte, kFlagByte, FixedNumber(0)},
    {476, 2, "deducted time", Cell::kInt16, kInt16, FixedNumber(0)},
    {478, 450, "menu stack", Cell::kString, kText, Fixed(""), 50},
    {928, 1, "menu stack pointer", Cell::kByte, kByte, FixedNumber(0)},
    // Extended user part.
    {929, 36, "handle", Cell::kString, kText, From(CallerName)},
    {965, 81, "comment", Cell::kString, kText, From(IdentificationText)},
    {1046, 9, "first call date", Cell::kString, kText, From(FirstCall)},
    {1055, 25, "combined flags", Cell::kFill},
    {1080, 9, "birth date", Cell::kString, kDate, Fixed("01/01/70")},
    {1089, 9, "subscription date", Cell::kString, kDate, Fixed("01/01/70")},
    {1098, 1, "screen width", Cell::kByte, kByte, FixedNumber(80)},
    {1099, 83, "reserved", Cell::kFill},
    {1182, 1, "error-free connection", Cell::kByte, kFlagByte, From(ErrorFree)},
    {1183, 1, "sysop next", Cell::kByte, kFlagByte, FixedNumber(0)},
    {1184, 1, "EMSI session", Cell::kByte, kFlagByte, FixedNumber(0)},
    {1185, 205, "EMSI texts", Cell::kString, kText, Fixed(""), 5},
    {1390, 1, "held attribute", Cell::kByte, kByte, FixedNumber(0)},
    {1391, 1, "held attribute 2", Cell::kByte, kByte, FixedNumber(0)},
    {1392, 1, "held length", Cell::kByte, kByte, FixedNumber(0)},
    {1393, 100, "reserved", Cell::kFill},
};

// The last field starts at 1393 and is 100 bytes wide, so the table ends at 1493, exactly
// kExitinfoSize. Change the two together.
constexpr RecordLayout kLayout{kExitinfoSize, RecordBuilder::kZeros, kFields};

}  // namespace

const layout::RecordLayout& ExitinfoLayout() { return kLayout; }

// The longest result, such as 12/24/91, is 8 characters and just fills a 9-byte string field with
// its length byte.
std::string ExitinfoDateText(const platform::DateTime& today) {
  // C++ gives a remainder the sign of the dividend, so the second step brings a negative year into
  // 0 to 99 as well: -1 gives 99, while 1991 gives 91. Without it the digits below could fall
  // outside '0' to '9'.
  const int year = ((today.year % 100) + 100) % 100;
  std::string text = std::to_string(today.month);
  text += '/';
  text += std::to_string(today.day);
  text += '/';
  // The two digits are formed singly to keep a leading zero: 2005 gives "05", where std::to_string
  // would give "5".
  text += static_cast<char>('0' + year / 10);
  text += static_cast<char>('0' + year % 10);
  return text;
}

std::string BuildExitinfo(const CallState& call, const UserRecord& user,
                          const SysopSettings& settings, const platform::DateTime& today) {
  // The sources take settings before user, the reverse of this function's parameters. NoHost()
  // stands where the host record goes, so a field added to the table must not draw on the host: it
  // would not get this node's values. The date comes from the caller, not from a clock read here.
  return WriteRecord(kLayout, {call, NoHost(), settings, user, {}, today});
}

}  // namespace hgears
