/*
 * Describes the settings record as a constant table whose rows tie a byte range to a label, a
 * storage type and, except for the fill ranges, a source for the value. The small readers are
 * those sources: each one takes a single member out of the Sources it is handed, so the table
 * holds no settings itself. A field that is moved or resized here must change in the codec too,
 * because both describe the same bytes.
 */
#include "doorif/settings/settings_layout.h"

#include <cmath>

#include "doorif/dropfiles/meanings.h"
#include "doorif/records/sysop_settings.h"

namespace hgears {

namespace {

using namespace layout;

// The three text readers return views into the settings' own strings, so a view is good only while
// that string is neither changed nor destroyed.
std::string_view BoardName(const Sources& s) { return s.settings.boardName; }
std::string_view SysopFirstName(const Sources& s) { return s.settings.sysopFirstName; }
std::string_view SysopLastName(const Sources& s) { return s.settings.sysopLastName; }
long long Display(const Sources& s) { return s.settings.display; }
long long Printer(const Sources& s) { return s.settings.printer; }
long long PageBell(const Sources& s) { return s.settings.pageBell; }
long long Alarm(const Sources& s) { return s.settings.alarm; }
// Widening to long long lets signed and unsigned members share one reader signature; a lock baud
// of 65535 stays 65535 and does not turn negative.
long long LockBaud(const Sources& s) { return s.settings.lockBaud; }
long long SecurityLevel(const Sources& s) { return s.settings.standardSecurityLevel; }
long long EventPending(const Sources& s) { return s.settings.eventPendingMinutes; }
long long MinimumDoor(const Sources& s) { return s.settings.minimumDoorMinutes; }
long long Hayes9600(const Sources& s) { return s.settings.hayes9600; }
// Rounds because a decimal fraction is seldom exact in binary: 0.29 * 100 comes out just under 29,
// and plain truncation would give 28.
long long HostVersionHundredths(const Sources& s) { return std::llround(s.settings.hostVersion * 100); }
long long BiosVideo(const Sources& s) { return s.settings.biosVideo; }
long long Capitalize(const Sources& s) { return s.settings.capitalize; }
long long RecognizeNetwork(const Sources& s) { return s.settings.recognizeNetwork; }
long long EnhancedLog(const Sources& s) { return s.settings.enhancedLog; }
long long KeepLog(const Sources& s) { return s.settings.keepLog; }

constexpr Name kNotLocked[] = {{"0", "not locked"}};
// The range is all that the two unsigned bytes can hold; 0 is inside it and has a name of its own.
constexpr Meaning kBaudToLock{Kind::kNumber, 0, 65535, kNotLocked};

// The rows leave no gap and do not overlap: each offset is the one before plus its length, as 158
// + 6 = 164 after the host version. Resizing a row therefore shifts all later ones. The reserved
// byte at 157 is 1, while the other reserved bytes with a fixed number are 0.
constexpr RecordField kFields[] = {
    {0, 66, "board name", Cell::kString, kText, From(BoardName)},
    {66, 14, "(reserved)", Cell::kByte, kByte, FixedNumber(0), 14},
    {80, 32, "sysop's first name", Cell::kString, kText, From(SysopFirstName)},
    {112, 32, "sysop's last name", Cell::kString, kText, From(SysopLastName)},
    {144, 1, "screen display", Cell::kByte, kFlagByte, From(Display)},
    {145, 1, "printer", Cell::kByte, kFlagByte, From(Printer)},
    {146, 1, "page bell", Cell::kByte, kFlagByte, From(PageBell)},
    {147, 1, "caller alarm", Cell::kByte, kFlagByte, From(Alarm)},
    {148, 2, "baud to lock the port at", Cell::kUint16, kBaudToLock, From(LockBaud)},
    {150, 2, "standard security level", Cell::kInt16, kInt16, From(SecurityLevel)},
    {152, 2, "minutes off for a pending event", Cell::kInt16, kInt16, From(EventPending)},
    {154, 2, "minimum minutes to pass to a door", Cell::kInt16, kInt16, From(MinimumDoor)},
    {156, 1, "Hayes 9600", Cell::kByte, kFlagByte, From(Hayes9600)},
    {157, 1, "(reserved)", Cell::kByte, kByte, FixedNumber(1)},
    {158, 6, "host version", Cell::kReal48, {}, From(HostVersionHundredths)},
    {164, 1, "BIOS video", Cell::kByte, kFlagByte, From(BiosVideo)},
    {165, 1, "capitalize names", Cell::kByte, kFlagByte, From(Capitalize)},
    {166, 1, "(reserved)", Cell::kByte, kByte, FixedNumber(0)},
    {167, 40, "(reserved)", Cell::kFill},
    {207, 1, "recognize the network", Cell::kByte, kFlagByte, From(RecognizeNetwork)},
    {208, 1, "(reserved)", Cell::kByte, kByte, FixedNumber(0)},
    {209, 80, "(reserved)", Cell::kFill},
    {289, 1, "enhanced log", Cell::kByte, kFlagByte, From(EnhancedLog)},
    {290, 1, "keep the door log", Cell::kByte, kFlagByte, From(KeepLog)},
    {291, 1, "(reserved)", Cell::kByte, kByte, FixedNumber(0)},
    {292, 38, "(reserved)", Cell::kFill},
};

// The last row ends at 292 + 38 = 330, which has to agree with the record size given here.
constexpr RecordLayout kLayout{kSettingsRecordSize, ' ', kFields};

}  // namespace

const layout::RecordLayout& SettingsLayout() { return kLayout; }

}  // namespace hgears
