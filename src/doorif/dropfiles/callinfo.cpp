/*
 * Holds one table that pairs each line of the file with its meaning and with a fixed text or a
 * function that draws the value from the call, host, settings or user record. BuildCallinfo
 * bundles these four into the Sources those functions read and lets WriteLines go through the
 * table. CallinfoLayout hands out the same table, so the description and the written lines change
 * together.
 */
#include "doorif/dropfiles/callinfo.h"

#include "board/layout/layout_writer.h"
#include "common/text_rules.h"
#include "doorif/dropfiles/meanings.h"
#include "doorif/dropfiles/values.h"
#include "doorif/run.h"

namespace hgears {

namespace {

using namespace layout;
using namespace layout::values;

// The codes hgears writes, then those of the faster lines other boards write.
constexpr Name kSpeedCodes[] = {{"5", "local"},        {"1", "300 baud"},    {"2", "1200 baud"},
                                {"0", "2400 baud"},    {"3", "9600 baud"},   {"4", "19200 baud or more"},
                                {"6", "38400 baud"},   {"7", "57600 baud"},  {"8", "115200 baud"},
                                {"9", "a faster line"}};
// In these pairs the word for a set flag comes first: Ansi goes with COLOR, Remote with REMOTE.
// Keep that order, since the row's flag source names no words of its own.
constexpr Name kColourWords[] = {{"COLOR", "ANSI colour"}, {"MONO", "monochrome"}};
constexpr Name kRemoteWords[] = {{"REMOTE", "remote caller"}, {"LOCAL", "local caller"}};
constexpr Name kConnectionWords[] = {{"MNP/ARQ Connection", "error-correcting"},
                                     {"Normal Connection", "no error correction"}};

std::string SpeedCode(const Sources& s) { return CallinfoSpeedCode(s.call.callerBaud); }

// Joins date and time with one blank because the row takes a single value; the date also goes out
// alone on the later "last date" line.
std::string LastCall(const Sources& s) {
  return s.call.lastOnDate + " " + std::string(LastOnTime(s));
}

constexpr LineField kLines[] = {
    {"user name", kText, From(CallerName)},
    {"baud rate code", {Kind::kWord, 0, 0, kSpeedCodes}, From(SpeedCode)},
    {"calling from", kText, From(City)},
    {"security level", kSecurityLevel, From(SecurityLevel)},
    {"minutes left", kMinutesLeft, From(MinutesLeft)},
    {"graphics", {Kind::kWord, 0, 0, kColourWords}, FlagFrom(Ansi)},
    {"password", kText, From(Password)},
    {"(fixed)", kInt16, Fixed("2")},
    {"minutes used", kInt16, From(MinutesUsed)},
    {"time now", kClockTime, From(ClockTime)},
    {"logon time", kTime, From(LogonTime)},
    {"(fixed)", kText, Fixed("A")},
    {"(fixed)", kInt16, Fixed("0")},
    {"(fixed)", kInt16, Fixed("1000")},
    {"(fixed)", kInt16, Fixed("9999")},
    {"(fixed)", kInt16, Fixed("9999")},
    {"phone", kText, From(PhoneText)},
    {"last call (date and time)", kText, From(LastCall)},
    {"help level", kText, Fixed("NOVICE")},
    {"(fixed)", kText, Fixed("N")},
    {"last date", kDate, From(LastOnDate)},
    {"(fixed)", kInt16, Fixed("200")},
    {"page length", kInt16, From(ScreenLength)},
    {"(fixed)", kInt16, Fixed("1")},
    {"(fixed)", kInt16, Fixed("10")},
    {"(fixed)", kInt16, Fixed("20")},
    {"data bits", kDataBits, Fixed("8")},
    {"caller type", {Kind::kWord, 0, 0, kRemoteWords}, FlagFrom(Remote)},
    {"COM port", kPortNumber, From(PortText), 1, "COM"},
    {"(fixed date)", kDate, Fixed("01/01/70")},
    {"baud rate", kSpeed, From(CallerBaud)},
    {"remote", kTrueFalse, FlagFrom(Remote)},
    {"connection type", {Kind::kWord, 0, 0, kConnectionWords}, FlagFrom(ErrorCorrecting)},
    {"(fixed time)", kTime, Fixed("23:59")},
    {"node number", kNodeNumber, From(NodeText)},
    {"(fixed)", kInt16, Fixed("1")},
};

constexpr TextLayout kLayout{kLines};

}  // namespace

const layout::TextLayout& CallinfoLayout() { return kLayout; }

// The comparisons climb, so each needs only its upper bound, and 0 must be caught first or it
// would pass as under 1200. 4800 is not under 2400 but is under 9600, which gives "0"; 57600 is
// under none of the bounds and gives "4", as codes "6" to "9" are not returned here.
std::string CallinfoSpeedCode(std::uint32_t callerBaud) {
  if (callerBaud == 0) return "5";
  if (callerBaud < 1200) return "1";
  if (callerBaud < 2400) return "2";
  if (callerBaud < 9600) return "0";
  if (callerBaud < 19200) return "3";
  return "4";
}

std::string BuildCallinfo(const CallState& call, const HostConfig& host,
                          const SysopSettings& settings, const UserRecord& user) {
  return WriteLines(kLayout, {call, host, settings, user});
}

}  // namespace hgears
