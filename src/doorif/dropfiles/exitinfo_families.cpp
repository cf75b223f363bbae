#include "doorif/dropfiles/exitinfo_families.h"

#include <array>
#include <cstddef>

#include "doorif/dropfiles/meanings.h"

namespace hgears {

namespace {

using namespace layout;

constexpr Meaning kWordSpeed{Kind::kNumber, 0, 65535, kLocalSpeed};

// The head the QuickBBS forms share with RemoteAccess 1.x: the system,
// time-log, user and event parts and the call up to its page count.
constexpr RecordField kQuickBbsHead[] = {
    {0, 2, "baud rate", Cell::kUint16, kWordSpeed},
    {2, 4, "total calls of the system", Cell::kInt32, kInt32},
    {6, 36, "last caller", Cell::kString, kText},
    {42, 128, "reserved", Cell::kFill},
    {170, 9, "time log start date", Cell::kString, kShortDate},
    {179, 48, "busy count per hour, 0 to 23", Cell::kInt16, kInt16, {}, 24},
    {227, 14, "busy count per weekday", Cell::kInt16, kInt16, {}, 7},
    {241, 36, "user name", Cell::kString, kText},
    {277, 26, "calling from", Cell::kString, kText},
    {303, 16, "password", Cell::kString, kText},
    {319, 13, "data phone", Cell::kString, kText},
    {332, 13, "home phone", Cell::kString, kText},
    {345, 6, "last time on", Cell::kString, kTime},
    {351, 9, "last date on", Cell::kString, kDate},
    {360, 1, "attributes", Cell::kByte, kByte},
    {361, 4, "user flags", Cell::kFill},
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
    {391, 8, "(the user part's last bytes)", Cell::kFill},
    {399, 1, "event status", Cell::kByte, kByte},
    {400, 6, "event start time", Cell::kString, kClockTime},
    {406, 1, "event errorlevel", Cell::kByte, kByte},
    {407, 1, "event days", Cell::kByte, kByte},
    {408, 1, "event forced", Cell::kByte, kFlagByte},
    {409, 9, "event last run", Cell::kString, kShortDate},
    {418, 1, "net mail entered", Cell::kByte, kFlagByte},
    {419, 1, "echo mail entered", Cell::kByte, kFlagByte},
    {420, 6, "logon time", Cell::kString, kTime},
    {426, 9, "logon date", Cell::kString, kShortDate},
    {435, 2, "time limit (minutes left)", Cell::kInt16, kMinutesLeft},
    {437, 4, "logon second of the day", Cell::kInt32, kSecondOfDay},
    {441, 4, "credit", Cell::kInt32, kInt32},
    {445, 2, "user record number", Cell::kInt16, kInt16},
    {447, 2, "read-through", Cell::kInt16, kInt16},
    {449, 2, "page times", Cell::kInt16, kInt16},
};

// The head, then the rest of a form as one field.
template <std::size_t N>
constexpr std::array<RecordField, N + 1> WithRest(const RecordField (&head)[N], RecordField rest) {
  std::array<RecordField, N + 1> fields{};
  for (std::size_t i = 0; i < N; ++i) fields[i] = head[i];
  fields[N] = rest;
  return fields;
}

constexpr auto kQuickBbs =
    WithRest(kQuickBbsHead, {451, 1, "(the last byte, not decoded here)", Cell::kFill});
constexpr auto kQuickBbs275 = WithRest(
    kQuickBbsHead, {451, 451, "(QuickBBS 2.75's own part, not decoded here)", Cell::kFill});

// RemoteAccess 2.x keeps the last caller's handle in the system part and
// its own, larger user record after the time log.
constexpr RecordField kRemoteAccess2[] = {
    {0, 2, "baud rate", Cell::kUint16, kWordSpeed},
    {2, 4, "total calls of the system", Cell::kInt32, kInt32},
    {6, 36, "last caller", Cell::kString, kText},
    {42, 36, "last caller's handle", Cell::kString, kText},
    {78, 92, "reserved", Cell::kFill},
    {170, 9, "time log start date", Cell::kString, kShortDate},
    {179, 48, "busy count per hour, 0 to 23", Cell::kInt16, kInt16, {}, 24},
    {227, 14, "busy count per weekday", Cell::kInt16, kInt16, {}, 7},
    {241, 36, "user name", Cell::kString, kText},
    {277, 2086, "(RemoteAccess 2's own part, not decoded here)", Cell::kFill},
};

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
