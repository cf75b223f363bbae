/*
 * One constant table describes the settings record and drives its reading, writing and display.
 * FieldsOf takes the plain fields out of it for the layout that SettingsLayout hands out, while
 * the read and write functions walk the same table with offsets and cell kinds fixed while
 * compiling. Entries without a member are passed over by both, so they matter only to the layout.
 * The entries follow one another without a gap from byte 0 to byte 329, so a change of one width
 * moves every offset after it.
 */
#include "board/settings_layout.h"

#include <cmath>

#include "board/layout/cell_meanings.h"
#include "board/records/sysop_settings.h"

namespace hgears {

namespace {

using namespace layout;
using Settings = SysopSettings;

// 16.0 gives 1600; rounding keeps a product that falls just below a whole number from losing a
// hundredth.
long long HostVersionHundredths(const Sources& s) { return std::llround(s.settings.hostVersion * 100); }

// 0 is a value with a name of its own here, and 65535 is the most the unsigned word can hold.
constexpr Name kNotLocked[] = {{"0", "not locked"}};
constexpr Meaning kBaudToLock{Kind::kNumber, 0, 65535, kNotLocked};

// The reserved bytes hgears does not read: a new file has them as the fixed
// values and the fill below give them, a saved one as it was loaded.
constexpr BoundField<Settings> kBound[] = {
    Bound<&Settings::boardName>(0, 66, "board name", Cell::kString, kText),
    {{66, 14, "(reserved)", Cell::kByte, kByte, FixedNumber(0), 14}},
    Bound<&Settings::sysopFirstName>(80, 32, "sysop's first name", Cell::kString, kText),
    Bound<&Settings::sysopLastName>(112, 32, "sysop's last name", Cell::kString, kText),
    Bound<&Settings::display>(144, 1, "screen display", Cell::kByte, kFlagByte),
    Bound<&Settings::printer>(145, 1, "printer", Cell::kByte, kFlagByte),
    Bound<&Settings::pageBell>(146, 1, "page bell", Cell::kByte, kFlagByte),
    Bound<&Settings::alarm>(147, 1, "caller alarm", Cell::kByte, kFlagByte),
    Bound<&Settings::lockBaud>(148, 2, "baud to lock the port at", Cell::kUint16, kBaudToLock),
    Bound<&Settings::standardSecurityLevel>(150, 2, "standard security level", Cell::kInt16, kInt16),
    Bound<&Settings::eventPendingMinutes>(152, 2, "minutes off for a pending event", Cell::kInt16, kInt16),
    Bound<&Settings::minimumDoorMinutes>(154, 2, "minimum minutes to pass to a door", Cell::kInt16, kInt16),
    Bound<&Settings::hayes9600>(156, 1, "Hayes 9600", Cell::kByte, kFlagByte),
    {{157, 1, "(reserved)", Cell::kByte, kByte, FixedNumber(1)}},
    Bound<&Settings::hostVersion>(158, 6, "host version", Cell::kReal48, {}, From(HostVersionHundredths)),
    Bound<&Settings::biosVideo>(164, 1, "BIOS video", Cell::kByte, kFlagByte),
    Bound<&Settings::capitalize>(165, 1, "capitalize names", Cell::kByte, kFlagByte),
    {{166, 1, "(reserved)", Cell::kByte, kByte, FixedNumber(0)}},
    {{167, 40, "(reserved)", Cell::kFill}},
    Bound<&Settings::recognizeNetwork>(207, 1, "recognize the network", Cell::kByte, kFlagByte),
    {{208, 1, "(reserved)", Cell::kByte, kByte, FixedNumber(0)}},
    {{209, 80, "(reserved)", Cell::kFill}},
    Bound<&Settings::enhancedLog>(289, 1, "enhanced log", Cell::kByte, kFlagByte),
    Bound<&Settings::keepLog>(290, 1, "keep the door log", Cell::kByte, kFlagByte),
    {{291, 1, "(reserved)", Cell::kByte, kByte, FixedNumber(0)}},
    {{292, 38, "(reserved)", Cell::kFill}},
};

constexpr auto kFields = FieldsOf(kBound);
// The blank fill is what a new record has in the kFill entries, which name no source.
constexpr RecordLayout kLayout{kSettingsRecordSize, ' ', kFields};

}  // namespace

const layout::RecordLayout& SettingsLayout() { return kLayout; }

// The highest byte read is 290, with no length check, so the caller must pass a whole record.
// DecodeSettings adds the image afterwards.
SysopSettings ReadSettingsFields(const std::uint8_t* bytes) { return layout::ReadBound<kBound>(bytes); }

// The bytes must already hold a record, as EncodeSettings ensures by starting from the image.
// Writing the board name "ABC" over "ABCDEF" sets bytes 0 to 3 and leaves "DEF" in bytes 4 to 6,
// behind the new length of 3.
void WriteSettingsFieldsOver(const SysopSettings& settings, std::uint8_t* bytes) {
  layout::WriteBoundOver<kBound>(settings, bytes);
}

}  // namespace hgears
