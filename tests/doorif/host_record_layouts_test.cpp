// USER.CTL's record and the settings record as layouts of the layout engine
// agree field by field with the codecs the programs read and write them
// with: the layout writer forms the codec's very bytes, and the inspector
// reads from them what the codec decodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "board/layout/layout_writer.h"
#include "board/settings_layout.h"
#include "board/settings_record.h"
#include "board/user_ctl_layout.h"
#include "board/user_record_codec.h"
#include "common/text_rules.h"
#include "doorif/inspect/record_decoder.h"

namespace {

using Expected = std::map<std::string, std::variant<std::string, long long>>;

// The size is passed along because the record holds NUL bytes, at which a plain C string would
// end.
std::string AsText(const std::array<std::uint8_t, hgears::kUserRecordSize>& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Every field the map names reads as it holds; no field is flagged.
void ExpectRead(const hgears::layout::RecordLayout& layout, const std::string& bytes, const Expected& expected) {
  hgears::inspect::FileReport report;
  // Decodes the bytes as one record of the layout. A finding would mean that the inspector objects
  // to a value, so the list must be empty for bytes the codec itself has formed.
  hgears::inspect::DecodeRecords(report, layout, 1, bytes);
  EXPECT_TRUE(report.findings.empty());
  std::size_t named = 0;
  for (const auto& row : report.rows) {
    const auto want = expected.find(row.name);
    // Rows that the map does not name are passed over, which leaves room for fields of the layout
    // that the codec does not decode.
    if (want == expected.end()) continue;
    ++named;
    SCOPED_TRACE(row.name);
    // The type held in the map decides which side of the row is compared: a string goes against
    // the text, a number against the number.
    if (const auto* text = std::get_if<std::string>(&want->second)) {
      EXPECT_EQ(row.value.text, *text);
    } else {
      EXPECT_EQ(row.value.number, std::get<long long>(want->second));
    }
  }
  // Without this count a misspelt or renamed field would be skipped above without notice, and its
  // value never compared.
  EXPECT_EQ(named, expected.size());
}

// Bytes of every value, so that a rewrite that touched a byte it should keep shows.
template <std::size_t kSize>
std::array<std::uint8_t, kSize> LoadedBytes() {
  std::array<std::uint8_t, kSize> bytes{};
  // The factor 37 is odd, so the low eight bits run through all 256 values before they repeat:
  // index 0 gives 11, index 1 gives 48, and index 7 gives 270, which is stored as 14. Neighbouring
  // bytes always differ, so a shifted copy shows as well.
  for (std::size_t i = 0; i < kSize; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
  return bytes;
}

// Every byte of a field whose value the layout does not take from the
// record (the host's own bytes, the reserved ones) is the loaded one.
template <std::size_t kSize>
void ExpectUnboundKept(const hgears::layout::RecordLayout& layout, const std::array<std::uint8_t, kSize>& loaded,
                       const std::array<std::uint8_t, kSize>& rewritten) {
  using Of = hgears::layout::Source::Of;
  for (const hgears::layout::RecordField& field : layout.fields) {
    // Fields with any other source take their value from the record and may change in a rewrite.
    // Fixed numbers and texts are held to the loaded bytes too: a rewrite must not put the
    // layout's constants over what the host stored there.
    if (field.source.of != Of::kNothing && field.source.of != Of::kFixedNumber && field.source.of != Of::kFixedText) {
      continue;
    }
    SCOPED_TRACE(field.offset);
    for (std::size_t i = field.offset; i < field.offset + field.width; ++i) EXPECT_EQ(rewritten[i], loaded[i]);
  }
}

// Three records: an ordinary one, one at the limits and an empty one. The last catches a writer
// that treats empty texts or zeros differently from the codec.
std::vector<hgears::UserRecord> Users() {
  hgears::UserRecord plain;
  plain.name = "JOHN DOE";
  plain.extraText = "01/02/90";
  plain.lastCallDate = "12/20/91";
  plain.lastOnTime = "14:10";
  plain.timesOn = 42;
  plain.expert = 1;
  plain.city = "ANYTOWN, USA";
  plain.phone = "5551234567";
  plain.password = "SECRET";
  plain.logMark = 3;
  plain.screenLength = 24;
  plain.uploadKb = 120;
  plain.uploads = 7;
  plain.downloadKb = 2048;
  plain.downloads = 31;
  hgears::UserRecord full = plain;  // every text at its width, numbers at their ends
  full.name = std::string(31, 'N');
  full.extraText = std::string(15, 'E');
  full.city = std::string(31, 'C');
  full.phone = std::string(11, '9');
  full.password = std::string(21, 'P');
  // -32768 and 32767 are the ends of a signed 16-bit number, and 255 is the largest value of one
  // byte, so a wrong width or sign shows here.
  full.timesOn = -32768;
  full.uploadKb = 32767;
  full.logMark = 255;
  return {plain, full, hgears::UserRecord{}};
}

TEST(HostRecordLayouts, UserCtlRecordAgreesWithItsCodec) {
  for (const hgears::UserRecord& user : Users()) {
    SCOPED_TRACE(user.name);
    const std::string bytes = AsText(hgears::EncodeUserRecord(user));
    using hgears::layout::NoCall, hgears::layout::NoHost, hgears::layout::NoSettings;
    EXPECT_EQ(hgears::layout::WriteRecord(hgears::UserCtlLayout(), {NoCall(), NoHost(), NoSettings(), user}), bytes);
    const hgears::UserRecord decoded = hgears::DecodeUserRecord(reinterpret_cast<const std::uint8_t*>(bytes.data()));
    // The decoded texts may still carry the NULs that pad their fields, while the inspector's
    // texts come without them, so the padding is trimmed before comparing.
    ExpectRead(hgears::UserCtlLayout(), bytes,
               {{"name", common::TrimNuls(decoded.name)},
                {"first-call date and more", common::TrimNuls(decoded.extraText)},
                {"last call date", common::TrimNuls(decoded.lastCallDate)},
                {"last time on", common::TrimNuls(decoded.lastOnTime)},
                {"times on", decoded.timesOn},
                {"expert", decoded.expert},
                {"city", common::TrimNuls(decoded.city)},
                {"phone", common::TrimNuls(decoded.phone)},
                {"password", common::TrimNuls(decoded.password)},
                {"log mark", decoded.logMark},
                {"screen length", decoded.screenLength},
                {"upload K", decoded.uploadKb},
                {"uploads", decoded.uploads},
                {"download K", decoded.downloadKb},
                {"downloads", decoded.downloads}});
  }
}

// A loaded record rewritten with other values: the values come back, and the
// bytes the system does not read (the host's own) are the loaded ones.
TEST(HostRecordLayouts, ARewriteChangesOnlyTheBoundFields) {
  const auto user = LoadedBytes<hgears::kUserRecordSize>();
  for (const hgears::UserRecord& changed : Users()) {
    SCOPED_TRACE(changed.name);
    // The new values are laid over the loaded bytes, and the result is a separate array, so the
    // loaded record stays unchanged for the comparison and for the next user.
    const auto rewritten = hgears::EncodeUserRecordOver(changed, user.data());
    ExpectUnboundKept(hgears::UserCtlLayout(), user, rewritten);
    const hgears::UserRecord back = hgears::DecodeUserRecord(rewritten.data());
    EXPECT_EQ(common::TrimNuls(back.name), common::TrimNuls(changed.name));
    EXPECT_EQ(common::TrimNuls(back.password), common::TrimNuls(changed.password));
    EXPECT_EQ(back.timesOn, changed.timesOn);
    EXPECT_EQ(back.logMark, changed.logMark);
    EXPECT_EQ(back.downloads, changed.downloads);
  }

  auto loaded = LoadedBytes<hgears::kSettingsRecordSize>();
  // The pattern would put 155 at offset 80 and 59 at offset 112, both more than the 31 characters
  // that a sysop name can hold. These three bytes are therefore replaced by lengths that fit.
  loaded[0] = 20;  // sound lengths, so that the characters past them stay
  loaded[80] = 31;
  loaded[112] = 0;
  // EncodeSettings is given only this object, so the loaded bytes that the checks below look for
  // have to travel inside it. The test must start from a decoded record; fresh settings would not
  // hold them.
  hgears::SysopSettings settings = hgears::DecodeSettings(loaded);
  settings.boardName = "NIGHT OWL";
  settings.sysopFirstName = "A";
  // Longer than the field on purpose: of the 40 letters, 31 come back.
  settings.sysopLastName = std::string(40, 'L');
  settings.lockBaud = 19200;
  settings.standardSecurityLevel = -2;
  settings.hostVersion = 15.5;
  settings.keepLog = 0;
  const auto saved = hgears::EncodeSettings(settings);
  ExpectUnboundKept(hgears::SettingsLayout(), loaded, saved);
  // "NIGHT OWL" takes one length byte and nine characters, offsets 0 to 9, so bytes 10 to 65 must
  // be the loaded ones: a shorter name does not clear the rest of its field.
  EXPECT_TRUE(std::equal(saved.begin() + 10, saved.begin() + 66, loaded.begin() + 10));  // past "NIGHT OWL"
  const hgears::SysopSettings back = hgears::DecodeSettings(saved);
  EXPECT_EQ(back.boardName, "NIGHT OWL");
  EXPECT_EQ(back.sysopFirstName, "A");
  EXPECT_EQ(back.sysopLastName, std::string(31, 'L'));
  EXPECT_EQ(back.lockBaud, 19200);
  EXPECT_EQ(back.standardSecurityLevel, -2);
  // 15.5 has an exact binary form, so plain equality is enough here.
  EXPECT_EQ(back.hostVersion, 15.5);
  EXPECT_EQ(back.keepLog, 0);
}

TEST(HostRecordLayouts, SettingsRecordAgreesWithItsCodec) {
  // Starts from the defaults and moves most fields away from them; the page bell and the caller
  // alarm keep their default values in both rounds.
  hgears::SysopSettings changed = hgears::DefaultSettings();
  changed.boardName = "THE NIGHT OWL BBS";
  changed.sysopFirstName = std::string(31, 'F');
  changed.sysopLastName = "SYSOP";
  changed.display = 0;
  changed.printer = 1;
  changed.lockBaud = 38400;
  changed.standardSecurityLevel = -5;
  changed.eventPendingMinutes = 10;
  changed.minimumDoorMinutes = 3;
  changed.hayes9600 = 1;
  // The inspector gives the version in hundredths, so 15.5 is expected as 1550.
  changed.hostVersion = 15.5;
  changed.biosVideo = 1;
  changed.capitalize = 1;
  changed.recognizeNetwork = 0;
  changed.enhancedLog = 0;
  changed.keepLog = 0;
  for (const hgears::SysopSettings& settings : {hgears::DefaultSettings(), changed}) {
    SCOPED_TRACE(settings.boardName);
    const auto record = hgears::EncodeSettings(settings);
    const std::string bytes(reinterpret_cast<const char*>(record.data()), record.size());
    using hgears::layout::NoCall, hgears::layout::NoHost, hgears::layout::NoUser;
    // As with the user record, only the one source that the layout binds to is supplied, here the
    // settings.
    EXPECT_EQ(hgears::layout::WriteRecord(hgears::SettingsLayout(), {NoCall(), NoHost(), settings, NoUser()}), bytes);
    const hgears::SysopSettings decoded = hgears::DecodeSettings(record);
    ExpectRead(hgears::SettingsLayout(), bytes,
               {{"board name", decoded.boardName},
                {"sysop's first name", decoded.sysopFirstName},
                {"sysop's last name", decoded.sysopLastName},
                {"screen display", decoded.display},
                {"printer", decoded.printer},
                {"page bell", decoded.pageBell},
                {"caller alarm", decoded.alarm},
                {"baud to lock the port at", decoded.lockBaud},
                {"standard security level", decoded.standardSecurityLevel},
                {"minutes off for a pending event", decoded.eventPendingMinutes},
                {"minimum minutes to pass to a door", decoded.minimumDoorMinutes},
                {"Hayes 9600", decoded.hayes9600},
                {"host version", static_cast<long long>(decoded.hostVersion * 100)},
                {"BIOS video", decoded.biosVideo},
                {"capitalize names", decoded.capitalize},
                {"recognize the network", decoded.recognizeNetwork},
                {"enhanced log", decoded.enhancedLog},
                {"keep the door log", decoded.keepLog}});
  }
}

}  // namespace
