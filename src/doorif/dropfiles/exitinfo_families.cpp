#include "doorif/dropfiles/exitinfo_families.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <span>

#include "doorif/dropfiles/exitinfo.h"
#include "doorif/dropfiles/meanings.h"

// The layouts follow the boards' own structure documents: QuickBBS's 2.00 one
// for the early form, its 2.90 one for 2.75's record (with an annotated copy
// of it that marks what differed in 2.75), and RemoteAccess's for 2.50 and
// 2.62. Pascal's String[N] is a length byte and N places, Integer and Word are
// 16 bits, LongInt 32, Boolean a byte. Where the documents leave a place open
// for a form, or disagree about it, the place is shown as bytes.

namespace hgears {

namespace {

using namespace layout;

constexpr Meaning kWord16{Kind::kNumber, 0, 65535};

// QuickBBS's attribute bits; bit 7 is reserved in the early form and the sex
// in the later ones, so it is left unnamed.
constexpr Name kQuickBbsAttributeBits[] = {
    {"0", "deleted"}, {"1", "clear screen"},           {"2", "more prompt"},       {"3", "ANSI"},
    {"4", "no-kill"}, {"5", "ignores download hours"}, {"6", "full-screen editor"}};
constexpr Meaning kQuickBbsAttributes{Kind::kBits, 0, 255, kQuickBbsAttributeBits};

// Dates and times a board leaves empty where it has none: a user never
// asked for a birth date, without a subscription, a board without events.
constexpr Name kNoDate[] = {{"", "none"}};
constexpr Meaning kDateOrNone{Kind::kDate, 0, 0, kNoDate};
constexpr Name kNoEvent[] = {{"", "no event"}};
constexpr Meaning kEventTime{Kind::kTime, 0, 0, kNoEvent};
constexpr Meaning kEventDate{Kind::kDate, 0, 0, kNoEvent};

constexpr Name kEventStates[] = {{"0", "deleted"}, {"1", "enabled"}, {"2", "disabled"}};
constexpr Meaning kEventStatus{Kind::kNumber, 0, 255, kEventStates};

// Fields one after the other, from several parts.
template <std::size_t... N>
constexpr std::array<RecordField, (N + ...)> Joined(const RecordField (&... parts)[N]) {
  std::array<RecordField, (N + ...)> fields{};
  std::size_t at = 0;
  ((std::copy(std::begin(parts), std::end(parts), fields.begin() + at), at += N), ...);
  return fields;
}

// True when the fields lie one after the other from offset 0 and fill `size`
// bytes: an offset mistyped in a layout stops the build.
constexpr bool Tiles(std::span<const RecordField> fields, std::size_t size) {
  std::size_t at = 0;
  for (const RecordField& field : fields) {
    if (field.offset != at || field.width == 0 || field.width % field.count != 0) return false;
    at += field.width;
  }
  return at == size;
}

// What every QuickBBS form holds from its start to the user part's last 8
// bytes, which each form uses its own way: the system, time-log and user
// parts. The baud rate was an Integer before QuickBBS 2.90 made it a Word;
// doors read it unsigned, as the writer meant 38400.
constexpr RecordField kQuickBbsStart[] = {
    {0, 2, "baud rate", Cell::kUint16, kExitinfoSpeed},
    {2, 4, "total calls of the system", Cell::kInt32, kInt32},
    {6, 36, "last caller", Cell::kString, kText},
    {42, 128, "reserved", Cell::kFill},
    {170, 9, "time log start date", Cell::kString, kDate},
    {179, 48, "busy count per hour, 0 to 23", Cell::kInt16, kInt16, {}, 24},
    {227, 14, "busy count per weekday", Cell::kInt16, kInt16, {}, 7},
    {241, 36, "user name", Cell::kString, kText},
    {277, 26, "calling from", Cell::kString, kText},
    {303, 16, "password", Cell::kString, kText},
    {319, 13, "data phone", Cell::kString, kText},
    {332, 13, "home phone", Cell::kString, kText},
    {345, 6, "last time on", Cell::kString, kTime},
    {351, 9, "last date on", Cell::kString, kDate},
    {360, 1, "user attributes", Cell::kByte, kQuickBbsAttributes},
    {361, 4, "user flags, sets A to D", Cell::kByte, kByte, {}, 4},
    {365, 2, "credit", Cell::kInt16, kInt16},
    {367, 2, "pending", Cell::kInt16, kInt16},
    {369, 2, "messages posted", Cell::kInt16, kInt16},
    {371, 2, "highest message read", Cell::kInt16, kInt16},
    {373, 2, "security level", Cell::kUint16, kSecurityLevel},
    {375, 2, "times on", Cell::kInt16, kInt16},
    {377, 2, "uploads", Cell::kInt16, kInt16},
    {379, 2, "downloads", Cell::kInt16, kInt16},
    {381, 2, "upload K", Cell::kInt16, kInt16},
    {383, 2, "download K", Cell::kInt16, kInt16},
    {385, 2, "K downloaded today", Cell::kInt16, kInt16},
    {387, 2, "minutes used today", Cell::kInt16, kInt16},
    {389, 2, "screen length", Cell::kInt16, kInt16},
};

// The event part, as the early form and RemoteAccess keep it.
constexpr RecordField kQuickBbsEvent[] = {
    {399, 1, "event status", Cell::kByte, kEventStatus},
    {400, 6, "event start time", Cell::kString, kEventTime},
    {406, 1, "event errorlevel", Cell::kByte, kByte},
    {407, 1, "event days", Cell::kByte, kByte},
    {408, 1, "event forced", Cell::kByte, kFlagByte},
    {409, 9, "event last run", Cell::kString, kEventDate},
};

// The call, up to its page count.
constexpr RecordField kQuickBbsCall[] = {
    {418, 1, "net mail entered", Cell::kByte, kFlagByte},
    {419, 1, "echo mail entered", Cell::kByte, kFlagByte},
    {420, 6, "logon time", Cell::kString, kTime},
    {426, 9, "logon date", Cell::kString, kDate},
    {435, 2, "time limit (minutes left)", Cell::kInt16, kMinutesLeft},
    {437, 4, "logon second of the day", Cell::kInt32, kSecondOfDay},
    {441, 4, "credit", Cell::kInt32, kInt32},
    {445, 2, "user record number", Cell::kInt16, kInt16},
    {447, 2, "read-through", Cell::kInt16, kInt16},
    {449, 2, "page times", Cell::kInt16, kInt16},
};

// The early form (QuickBBS 2.00's structures): the user part ends in 8 spare
// bytes, and the record in one byte, the first half of the download limit
// the later forms hold there; a door cannot read a limit from half of it.
constexpr RecordField kQuickBbsUserEnd[] = {{391, 8, "reserved", Cell::kFill}};
constexpr RecordField kQuickBbsEnd[] = {
    {451, 1, "(last byte: half a download limit)", Cell::kFill},
};
constexpr auto kQuickBbs =
    Joined(kQuickBbsStart, kQuickBbsUserEnd, kQuickBbsEvent, kQuickBbsCall, kQuickBbsEnd);
static_assert(Tiles(kQuickBbs, 452));

// QuickBBS 2.75: its record's declared fields end with the menu. The 2.90
// document holds the same fields up to there but for three places where 2.75
// kept the early form's (the last caller alone, the password as a text, the
// highest message read), as kQuickBbsStart has them. After the menu 2.90
// declares 259 bytes of its own (the screen switches, the chat reason, the
// language, RIP) where 2.75's record has 258, so none of them is confirmed
// for 2.75. The user part's last 8 bytes, spare in 2.00, are the combined and
// alias records and the birthday in 2.90; the event part, kept in 2.00, is
// no longer used in 2.90 and left zero. Which of them 2.75 holds, neither
// document says: both are shown as bytes.
constexpr RecordField kQuickBbs275UserEnd[] = {
    {391, 8, "(user part's last 8, unconfirmed)", Cell::kFill},
};
constexpr RecordField kQuickBbs275Event[] = {{399, 19, "(event part, unconfirmed)", Cell::kFill}};
constexpr RecordField kQuickBbs275End[] = {
    {451, 2, "download limit", Cell::kInt16, kInt16},
    {453, 1, "wants chat", Cell::kByte, kFlagByte},
    {454, 1, "menu gosub level", Cell::kByte, kByte},
    {455, 180, "menu gosub stack", Cell::kString, kText, {}, 20},
    {635, 9, "menu", Cell::kString, kText},
    {644, 258, "(after the menu, unconfirmed)", Cell::kFill},
};
constexpr auto kQuickBbs275 =
    Joined(kQuickBbsStart, kQuickBbs275UserEnd, kQuickBbs275Event, kQuickBbsCall, kQuickBbs275End);
static_assert(Tiles(kQuickBbs275, 902));

constexpr Name kSecondAttributeBits[] = {{"0", "hot keys"},
                                         {"1", "AVT/0"},
                                         {"2", "full-screen message viewer"},
                                         {"3", "hidden from the user list"},
                                         {"4", "page priority"},
                                         {"5", "no echomail in the mailbox scan"},
                                         {"6", "guest account"},
                                         {"7", "post billing"}};
constexpr Meaning kSecondAttributes{Kind::kBits, 0, 255, kSecondAttributeBits};
constexpr Name kThirdAttributeBits[] = {{"0", "mailbox check scans the selected areas only"}};
constexpr Meaning kThirdAttributes{Kind::kBits, 0, 255, kThirdAttributeBits};
constexpr Name kDateFormats[] = {{"1", "DD-MM-YY"},   {"2", "MM-DD-YY"},   {"3", "YY-MM-DD"},
                                 {"4", "DD-Mmm-YY"},  {"5", "DD-MM-YYYY"}, {"6", "MM-DD-YYYY"},
                                 {"7", "YYYY-MM-DD"}, {"8", "DD-Mmm-YYYY"}};
constexpr Meaning kDateFormat{Kind::kNumber, 0, 255, kDateFormats};

// RemoteAccess 2.x: its own system part (the last caller's handle) and its
// 1016-byte user record. The 2.60 versions keep each date's century ("19",
// "20") in places that were spare in 2.50, which a 2.50 writer leaves empty.
// The event's last run is a String[8] in both documents, but 2.62 gives it a
// new form, MMKDDCYY, the century's digits between the date's: the two
// documents disagree, so it is shown as a text, not as a date.
constexpr RecordField kRemoteAccess2[] = {
    // System part.
    {0, 2, "baud rate", Cell::kUint16, kExitinfoSpeed},
    {2, 4, "total calls of the system", Cell::kInt32, kInt32},
    {6, 36, "last caller", Cell::kString, kText},
    {42, 36, "last caller's handle", Cell::kString, kText},
    {78, 92, "reserved", Cell::kFill},
    // Time-log part.
    {170, 9, "time log start date", Cell::kString, kDate},
    {179, 48, "busy count per hour, 0 to 23", Cell::kUint16, kWord16, {}, 24},
    {227, 14, "busy count per weekday", Cell::kUint16, kWord16, {}, 7},
    // User part.
    {241, 36, "user name", Cell::kString, kText},
    {277, 26, "calling from", Cell::kString, kText},
    {303, 51, "organisation", Cell::kString, kText},
    {354, 153, "address lines", Cell::kString, kText, {}, 3},
    {507, 36, "handle", Cell::kString, kText},
    {543, 81, "comment", Cell::kString, kText},
    {624, 4, "password CRC", Cell::kInt32, kInt32},
    {628, 16, "data phone", Cell::kString, kText},
    {644, 16, "voice phone", Cell::kString, kText},
    {660, 6, "last time on", Cell::kString, kTime},
    {666, 9, "last date on", Cell::kString, kDate},
    {675, 1, "user attributes", Cell::kByte, kExitinfoAttributes},
    {676, 1, "second attributes", Cell::kByte, kSecondAttributes},
    {677, 4, "user flags, sets A to D", Cell::kByte, kByte, {}, 4},
    {681, 4, "credit", Cell::kInt32, kInt32},
    {685, 4, "pending", Cell::kInt32, kInt32},
    {689, 2, "messages posted", Cell::kUint16, kWord16},
    {691, 2, "security level", Cell::kUint16, kSecurityLevel},
    {693, 4, "last message read", Cell::kInt32, kInt32},
    {697, 4, "times on", Cell::kInt32, kInt32},
    {701, 4, "uploads", Cell::kInt32, kInt32},
    {705, 4, "downloads", Cell::kInt32, kInt32},
    {709, 4, "upload K", Cell::kInt32, kInt32},
    {713, 4, "download K", Cell::kInt32, kInt32},
    {717, 4, "K downloaded today", Cell::kInt32, kInt32},
    {721, 2, "minutes used today", Cell::kInt16, kInt16},
    {723, 2, "screen length", Cell::kUint16, kWord16},
    {725, 1, "last password change", Cell::kByte, kByte},
    {726, 2, "group", Cell::kUint16, kWord16},
    // 200 words, one per message area: too long a row to read, so as bytes.
    {728, 400, "combined message areas (200 words)", Cell::kFill},
    {1128, 9, "first call date", Cell::kString, kDateOrNone},
    {1137, 9, "birth date", Cell::kString, kDateOrNone},
    {1146, 9, "subscription date", Cell::kString, kDateOrNone},
    {1155, 1, "screen width", Cell::kByte, kByte},
    {1156, 1, "language", Cell::kByte, kByte},
    {1157, 1, "date format", Cell::kByte, kDateFormat},
    {1158, 36, "forward mail to", Cell::kString, kText},
    {1194, 2, "message area", Cell::kUint16, kWord16},
    {1196, 2, "file area", Cell::kUint16, kWord16},
    {1198, 1, "default protocol key", Cell::kZeroText, kText},
    {1199, 2, "file group", Cell::kUint16, kWord16},
    {1201, 1, "last birth date check", Cell::kByte, kByte},
    {1202, 1, "sex", Cell::kByte, kByte},
    {1203, 4, "extended user record number", Cell::kInt32, kInt32},
    {1207, 2, "message group", Cell::kUint16, kWord16},
    {1209, 1, "third attributes", Cell::kByte, kThirdAttributes},
    {1210, 16, "password", Cell::kString, kText},
    {1226, 3, "last date on's century (2.60 on)", Cell::kString, kText},
    {1229, 3, "first call date's century (2.60 on)", Cell::kString, kText},
    {1232, 3, "birth date's century (2.60 on)", Cell::kString, kText},
    {1235, 3, "subscription's century (2.60 on)", Cell::kString, kText},
    {1238, 19, "reserved", Cell::kFill},
    // Event part.
    {1257, 1, "event status", Cell::kByte, kEventStatus},
    {1258, 6, "event start time", Cell::kString, kEventTime},
    {1264, 1, "event errorlevel", Cell::kByte, kByte},
    {1265, 1, "event days", Cell::kByte, kByte},
    {1266, 1, "event forced", Cell::kByte, kFlagByte},
    {1267, 9, "event last run", Cell::kString, kText},
    // The call.
    {1276, 1, "net mail entered", Cell::kByte, kFlagByte},
    {1277, 1, "echo mail entered", Cell::kByte, kFlagByte},
    {1278, 6, "logon time", Cell::kString, kTime},
    {1284, 9, "logon date", Cell::kString, kDate},
    {1293, 2, "time limit (minutes left)", Cell::kUint16, kMinutesLeft},
    {1295, 4, "logon second of the day", Cell::kInt32, kSecondOfDay},
    {1299, 2, "user record number", Cell::kInt16, kInt16},
    {1301, 2, "read-through", Cell::kUint16, kWord16},
    {1303, 2, "page times", Cell::kUint16, kWord16},
    {1305, 2, "download limit", Cell::kUint16, kWord16},
    {1307, 6, "time the file was made", Cell::kString, kTime},
    {1313, 4, "logon password CRC", Cell::kInt32, kInt32},
    {1317, 1, "wants chat", Cell::kByte, kFlagByte},
    {1318, 2, "deducted time", Cell::kInt16, kInt16},
    {1320, 450, "menu stack", Cell::kString, kText, {}, 50},
    {1770, 1, "menu stack pointer", Cell::kByte, kByte},
    {1771, 200, "extended user record (reserved)", Cell::kFill},
    {1971, 1, "error-free connection", Cell::kByte, kFlagByte},
    {1972, 1, "sysop next", Cell::kByte, kFlagByte},
    {1973, 1, "EMSI session", Cell::kByte, kFlagByte},
    {1974, 41, "EMSI terminal definition", Cell::kString, kText},
    {2015, 41, "EMSI protocols", Cell::kString, kText},
    {2056, 41, "EMSI capabilities", Cell::kString, kText},
    {2097, 41, "EMSI requests", Cell::kString, kText},
    {2138, 41, "EMSI software", Cell::kString, kText},
    {2179, 1, "held attribute", Cell::kByte, kByte},
    {2180, 1, "held attribute 2", Cell::kByte, kByte},
    {2181, 1, "held length", Cell::kByte, kByte},
    {2182, 81, "page reason", Cell::kString, kText},
    {2263, 1, "status line", Cell::kByte, kByte},
    {2264, 9, "last cost menu", Cell::kString, kText},
    {2273, 2, "menu cost per minute", Cell::kUint16, kWord16},
    {2275, 1, "AVATAR", Cell::kByte, kFlagByte},
    {2276, 1, "RIP mode", Cell::kByte, kFlagByte},
    {2277, 1, "RIP version", Cell::kByte, kByte},
    {2278, 3, "time log date's century (2.60 on)", Cell::kString, kText},
    {2281, 3, "logon date's century (2.60 on)", Cell::kString, kText},
    {2284, 79, "reserved", Cell::kFill},
};
static_assert(Tiles(kRemoteAccess2, 2363));

constexpr RecordLayout kQuickBbsLayout{452, '\0', kQuickBbs};
constexpr RecordLayout kQuickBbs275Layout{902, '\0', kQuickBbs275};
constexpr RecordLayout kRemoteAccess2Layout{2363, '\0', kRemoteAccess2};

}  // namespace

const layout::RecordLayout& ExitinfoQuickBbsLayout() {
  return kQuickBbsLayout;
}
const layout::RecordLayout& ExitinfoQuickBbs275Layout() {
  return kQuickBbs275Layout;
}
const layout::RecordLayout& ExitinfoRemoteAccess2Layout() {
  return kRemoteAccess2Layout;
}

}  // namespace hgears
