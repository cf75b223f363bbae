#include "board/user_ctl_layout.h"

#include "board/layout/cell_meanings.h"
#include "board/records/user_record.h"

namespace hgears {

namespace {

using namespace layout;
using User = UserRecord;

constexpr BoundField<User> kBound[] = {
    {{0, 1, "(not read)", Cell::kFill}},
    Bound<&User::name>(kUserNameOffset, kUserNameWidth, "name", Cell::kZeroText, kText),
    Bound<&User::extraText>(32, 15, "first-call date and more", Cell::kZeroText, kText),
    Bound<&User::lastCallDate>(47, 9, "last call date", Cell::kZeroText, kText),
    Bound<&User::lastOnTime>(56, 10, "last time on", Cell::kZeroText, kText),
    Bound<&User::timesOn>(66, 2, "times on", Cell::kInt16, kInt16),
    {{68, 1, "(not read)", Cell::kFill}},
    Bound<&User::expert>(69, 1, "expert", Cell::kByte, kFlagByte),
    {{70, 1, "(not read)", Cell::kFill}},
    Bound<&User::city>(71, 31, "city", Cell::kZeroText, kText),
    Bound<&User::phone>(102, 11, "phone", Cell::kZeroText, kText),
    Bound<&User::password>(113, 21, "password", Cell::kZeroText, kText),
    Bound<&User::logMark>(134, 1, "log mark", Cell::kByte, kByte),
    {{135, 5, "(not read)", Cell::kFill}},
    Bound<&User::screenLength>(140, 2, "screen length", Cell::kInt16, kInt16),
    Bound<&User::uploadKb>(142, 2, "upload K", Cell::kInt16, kInt16),
    Bound<&User::uploads>(144, 2, "uploads", Cell::kInt16, kInt16),
    Bound<&User::downloadKb>(146, 2, "download K", Cell::kInt16, kInt16),
    Bound<&User::downloads>(148, 2, "downloads", Cell::kInt16, kInt16),
    {{150, 26, "(not read)", Cell::kFill}},
};

constexpr auto kFields = FieldsOf(kBound);
constexpr RecordLayout kLayout{kUserRecordSize, '\0', kFields};

}  // namespace

const layout::RecordLayout& UserCtlLayout() { return kLayout; }

UserRecord ReadUserCtlFields(const std::uint8_t* bytes) { return layout::ReadBound<kBound>(bytes); }

void WriteUserCtlFieldsOver(const UserRecord& user, std::uint8_t* bytes) {
  layout::WriteBoundOver<kBound>(user, bytes);
}

}  // namespace hgears
