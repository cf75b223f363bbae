/*
 * Builds the text of a 19-line drop file for a door. The kLines table gives each line its meaning
 * and the source of its value: a fixed one, or a function that reads the Sources gathered by
 * BuildBbsdevDrp. WriteLines turns that table into text, and BbsdevDrpLayout hands out the same
 * layout. The logoff deadline needs date arithmetic of its own, since a local start time has to
 * become a UTC time that may fall on another day.
 */
#include "doorif/dropfiles/bbsdev_drp.h"

#include <cstdio>

#include "board/layout/layout_writer.h"
#include "common/product.h"
#include "common/text_rules.h"
#include "doorif/dropfiles/drop_file.h"
#include "doorif/dropfiles/meanings.h"
#include "doorif/dropfiles/values.h"
#include "doorif/run.h"
#include "doorif/settings/menu_input.h"
#include "platform/host/cp437.h"

namespace hgears {

namespace {

using namespace layout;
using namespace layout::values;

// The largest 16-bit number of minutes stands for no limit, as door kits read it.
constexpr long long kNoLimit = 32767;
// What a door pages at when the user record keeps no page length.
constexpr long long kDefaultPageLength = 24;

// These are the three words CommType returns, so the two have to change together.
constexpr Name kCommTypes[] = {
    {"socket", "an inherited socket"}, {"stdio", "standard input and output"}, {"local", "a local call, no line"}};
constexpr Name kNoParameter[] = {{"", "none"}};
constexpr Name kNoCterm[] = {{"", "none"}};
constexpr Name kNoDeadline[] = {{"", "no limit"}};
constexpr Name kCharsets[] = {{"IBM437", "code page 437"}};

constexpr Meaning kFormatVersion{Kind::kVersion, 1, 0};
constexpr Meaning kCommType{Kind::kWord, 0, 0, kCommTypes};
constexpr Meaning kCommParameter{Kind::kNumber, 0, kInt32High, kNoParameter};
constexpr Meaning kAlias{Kind::kText, 1};
constexpr Meaning kUserKey{Kind::kNumber, 1, kInt32High};
constexpr Meaning kScreenWidth{Kind::kNumber, 1, 65535};
constexpr Meaning kScreenHeight{Kind::kNumber, 1, 65535};
constexpr Meaning kCtermVersion{Kind::kText, 0, 0, kNoCterm};
constexpr Meaning kDeadline{Kind::kUtcTime, 0, 0, kNoDeadline};
constexpr Meaning kCharset{Kind::kWord, 0, 0, kCharsets};
// Runs from the lowest signed to the highest unsigned 16-bit number, so a level fits whichever way
// it was kept.
constexpr Meaning kAccessLevel{Kind::kNumber, kInt16Low, 65535};

// A baud of 0 is a local call even when a socket is given; any other baud without a socket becomes
// "stdio". CommParameter relies on this check before it reads the socket's value.
bool Socket(const Sources& s) { return s.call.callerBaud != 0 && s.callerSocket.has_value(); }

std::string_view CommType(const Sources& s) {
  return s.call.callerBaud == 0 ? "local" : Socket(s) ? "socket" : "stdio";
}
std::string CommParameter(const Sources& s) { return Socket(s) ? common::Decimal(*s.callerSocket) : std::string(); }

// A text of the host's files as the file holds it: control bytes blanked,
// code page 437 in UTF-8.
std::string Utf8(std::string_view cp437) { return platform::Cp437ToUtf8(common::BlankControls(cp437)); }

// The caller's name as the other drop files give it; a name of blanks alone
// would leave the door no alias, so it is then named by its record.
std::string Alias(const Sources& s) {
  // Control bytes are blanks by now, so a name made only of them also falls back, for record 12 to
  // "Caller #12".
  const std::string name = Utf8(s.call.callerName);
  if (name.find_first_not_of(' ') != std::string::npos) return name;
  return "Caller #" + common::Decimal(s.call.recordNumber);
}

long long PageLength(const Sources& s) { return s.user.screenLength > 0 ? s.user.screenLength : kDefaultPageLength; }

std::string Deadline(const Sources& s) {
  return s.call.minutesLeft == kNoLimit ? std::string() : UtcDeadline(s.now, s.call.minutesLeft);
}

// "GT Power 16.00; Hatchgear 2.10".
std::string Software(const Sources& s) {
  std::string_view version = common::kVersion;
  // A version kept as "v2.10" is shown as "2.10".
  if (!version.empty() && version.front() == 'v') version.remove_prefix(1);
  return "GT Power " + FormatHostVersion(s.settings.hostVersion) + "; " + std::string(common::kProductName) + " " +
         std::string(version);
}

std::string Board(const Sources& s) { return Utf8(s.settings.boardName); }

// First and last name; a sysop who gave only one has no blank after it.
std::string Sysop(const Sources& s) {
  const std::string& first = s.settings.sysopFirstName;
  const std::string& last = s.settings.sysopLastName;
  return Utf8(first.empty() || last.empty() ? first + last : first + " " + last);
}

// The order of the entries is the order of the lines in the file, so inserting or moving one
// shifts what a door reads at every later line.
constexpr LineField kLines[] = {
    {"format version", kFormatVersion, Fixed("1.0")},
    {"communications type", kCommType, From(CommType)},
    {"communications parameter", kCommParameter, From(CommParameter)},
    {"user alias", kAlias, From(Alias)},
    {"unique user key", kUserKey, From(RecordNumber)},
    {"screen width", kScreenWidth, FixedNumber(80)},
    {"screen height", kScreenHeight, From(PageLength)},
    {"ANSI", kYesNo, FlagFrom(Ansi)},
    {"RIP", kYesNo, Fixed("N")},
    {"CTerm version", kCtermVersion, Fixed("")},
    {"logoff deadline", kDeadline, From(Deadline)},
    {"terminal character set", kCharset, Fixed("IBM437")},
    {"language", kText, Fixed("en-US")},
    {"BBS software and version", kText, From(Software)},
    {"board name", kText, From(Board)},
    {"sysop alias", kText, From(Sysop)},
    {"access level", kAccessLevel, From(SecurityLevel)},
    {"node number", kNodeNumber, From(NodeText)},
    {"show local display", kYesNo, FlagFrom(Display)},
};

constexpr TextLayout kLayout{kLines, {}, false, true};

// Days from 1 Jan 1970 to the date, in the proleptic Gregorian calendar.
long long DaysFromCivil(long long year, unsigned month, unsigned day) {
  // The year is counted from March, so that a leap day is its last day; January and February
  // belong to the year before. 1 Jan 1970 becomes day 306 of 1969 and comes out as 0.
  year -= month <= 2 ? 1 : 0;
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);
  // Days before the month, counted from March as 0: April is 155 / 5 = 31 and May 308 / 5 = 61.
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<long long>(dayOfEra) - 719468;
}

}  // namespace

const layout::TextLayout& BbsdevDrpLayout() { return kLayout; }

// Local time less its UTC offset, plus the minutes; negative minutes count as 0. A start at
// 23:30:00 on 31 Dec 2024 with an offset of -18000 seconds and 45 minutes left gives
// 2025-01-01T05:15:00Z.
std::string UtcDeadline(const platform::DateTime& start, long long minutes) {
  const long long days = DaysFromCivil(start.year, static_cast<unsigned>(start.month), static_cast<unsigned>(start.day));
  const long long seconds = days * 86400 + start.hour * 3600LL + start.minute * 60LL + start.second -
                            start.utcOffsetSeconds + (minutes > 0 ? minutes : 0) * 60;
  // Back to a civil date (the inverse of DaysFromCivil).
  long long z = (seconds >= 0 ? seconds : seconds - 86399) / 86400;
  const long long secondOfDay = seconds - z * 86400;
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing by 365. The last day of a 400-year era, 146096,
  // becomes 146096 - 100 + 4 - 1 = 145999 and so year 399, where a plain division would give 400.
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Months count from March as 0 here. Day 306 gives 1532 / 153 = 10, which is January, and day
  // 306 - 306 + 1 = 1; the year below then goes up by one for January and February.
  const unsigned mp = (5 * dayOfYear + 2) / 153;
  const unsigned day = dayOfYear - (153 * mp + 2) / 5 + 1;
  const unsigned month = mp < 10 ? mp + 3 : mp - 9;
  const long long year = static_cast<long long>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
  const auto second = static_cast<unsigned>(secondOfDay);  // 0 to 86399
  char text[64];
  std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02u:%02u:%02uZ", year, month, day, second / 3600,
                second / 60 % 60, second % 60);
  return text;
}

std::string BuildBbsdevDrp(const CallState& call, const HostConfig& host, const SysopSettings& settings,
                           const UserRecord& user, std::optional<int> callerSocket,
                           const platform::DateTime& start) {
  // The values fill Sources by position. The start time is the one Deadline counts the minutes
  // left from.
  return WriteLines(kLayout, {call, host, settings, user, {}, start, nullptr, callerSocket});
}

}  // namespace hgears
