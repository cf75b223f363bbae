/*
 * Describes the user record as a constant table: each row gives an offset, a width, a label and a
 * cell kind, and the rows that carry data also name a getter. The getters give the table one way
 * to reach the user's fields, texts as views and numbers as long long. The table is built at
 * compile time and handed out by reference.
 */
#include "doorif/caller/user_ctl_layout.h"

#include "doorif/dropfiles/meanings.h"
#include "doorif/records/user_record.h"

namespace hgears {

namespace {

using namespace layout;

// The text getters return views, not copies, so a result must not outlive the user data it was
// taken from.
std::string_view Name(const Sources& s) { return s.user.name; }
std::string_view ExtraText(const Sources& s) { return s.user.extraText; }
std::string_view LastCallDate(const Sources& s) { return s.user.lastCallDate; }
std::string_view LastOnTime(const Sources& s) { return s.user.lastOnTime; }
std::string_view City(const Sources& s) { return s.user.city; }
std::string_view Phone(const Sources& s) { return s.user.phone; }
std::string_view Password(const Sources& s) { return s.user.password; }
long long TimesOn(const Sources& s) { return s.user.timesOn; }
long long Expert(const Sources& s) { return s.user.expert; }
long long LogMark(const Sources& s) { return s.user.logMark; }
long long ScreenLength(const Sources& s) { return s.user.screenLength; }
long long UploadKb(const Sources& s) { return s.user.uploadKb; }
long long Uploads(const Sources& s) { return s.user.uploads; }
long long DownloadKb(const Sources& s) { return s.user.downloadKb; }
long long Downloads(const Sources& s) { return s.user.downloads; }

// Rows run in offset order without gaps: each offset plus width is the next row's offset (113 + 21
// = 134), and the last, 150 + 26, ends at 176. Changing a width therefore means moving what
// follows, here and in the codec's offsets.
constexpr RecordField kFields[] = {
    {0, 1, "(not read)", Cell::kFill},
    {1, 31, "name", Cell::kZeroText, kText, From(Name)},
    {32, 15, "first-call date and more", Cell::kZeroText, kText, From(ExtraText)},
    {47, 9, "last call date", Cell::kZeroText, kText, From(LastCallDate)},
    {56, 10, "last time on", Cell::kZeroText, kText, From(LastOnTime)},
    {66, 2, "times on", Cell::kInt16, kInt16, From(TimesOn)},
    {68, 1, "(not read)", Cell::kFill},
    {69, 1, "expert", Cell::kByte, kFlagByte, From(Expert)},
    {70, 1, "(not read)", Cell::kFill},
    {71, 31, "city", Cell::kZeroText, kText, From(City)},
    {102, 11, "phone", Cell::kZeroText, kText, From(Phone)},
    {113, 21, "password", Cell::kZeroText, kText, From(Password)},
    {134, 1, "log mark", Cell::kByte, kByte, From(LogMark)},
    {135, 5, "(not read)", Cell::kFill},
    {140, 2, "screen length", Cell::kInt16, kInt16, From(ScreenLength)},
    {142, 2, "upload K", Cell::kInt16, kInt16, From(UploadKb)},
    {144, 2, "uploads", Cell::kInt16, kInt16, From(Uploads)},
    {146, 2, "download K", Cell::kInt16, kInt16, From(DownloadKb)},
    {148, 2, "downloads", Cell::kInt16, kInt16, From(Downloads)},
    {150, 26, "(not read)", Cell::kFill},
};

constexpr RecordLayout kLayout{kUserRecordSize, '\0', kFields};

}  // namespace

// The layout has static storage, so callers may keep the reference.
const layout::RecordLayout& UserCtlLayout() { return kLayout; }

}  // namespace hgears
