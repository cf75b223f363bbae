/*
 * Converts the settings between their fixed-size byte record and the SysopSettings struct. Strings
 * are stored as a length byte followed by characters, words with the low byte first, and the host
 * version as a 6-byte real. Decoding keeps a copy of the whole record in image; encoding starts
 * from that copy and overwrites just the bytes that belong to fields, so the rest pass through a
 * load and save as they were. Defaults are built as a raw record and then decoded like a loaded
 * one.
 */
#include <algorithm>
#include <cstring>

#include "doorif/settings/real48.h"
#include "doorif/settings/sysop_settings.h"

namespace hgears {

namespace {

using Record = std::array<std::uint8_t, kSettingsRecordSize>;

// Offsets of the fields in the record.
constexpr std::size_t kBoardName = 0;        // string[65]
// The length byte takes one place, so 31 characters fill bytes 81 to 111 and the next string can
// start at 112. The last name likewise ends at 143, just before kDisplay.
constexpr std::size_t kSysopFirstName = 80;  // string[31]
constexpr std::size_t kSysopLastName = 112;  // string[31]
constexpr std::size_t kDisplay = 144;
constexpr std::size_t kPrinter = 145;
constexpr std::size_t kPageBell = 146;
constexpr std::size_t kAlarm = 147;
constexpr std::size_t kLockBaud = 148;
constexpr std::size_t kSecurityLevel = 150;
constexpr std::size_t kEventPending = 152;
constexpr std::size_t kMinimumDoor = 154;
constexpr std::size_t kHayes9600 = 156;
constexpr std::size_t kHostVersion = 158;  // 6-byte real
constexpr std::size_t kBiosVideo = 164;
constexpr std::size_t kCapitalize = 165;
constexpr std::size_t kRecognizeNetwork = 207;
constexpr std::size_t kEnhancedLog = 289;
constexpr std::size_t kKeepLog = 290;

std::string GetString(const Record& record, std::size_t offset, std::size_t capacity) {
  // A length byte larger than the field is cut to the capacity: 200 in the board name reads as 65
  // characters, so the copy stays out of the bytes behind it.
  std::size_t length = std::min<std::size_t>(record[offset], capacity);
  return std::string(reinterpret_cast<const char*>(record.data() + offset + 1), length);
}

// Writes the length byte and the characters; the bytes past the length keep
// whatever they held.
void PutString(Record& record, std::size_t offset, std::size_t capacity, const std::string& text) {
  // Longer text loses its end. Without this limit a 40-character first name would run over the
  // last name's length byte at 112.
  std::size_t length = std::min(text.size(), capacity);
  record[offset] = static_cast<std::uint8_t>(length);
  std::memcpy(record.data() + offset + 1, text.data(), length);
}

// Bytes 0x00 0x4B give 0x4B00, which is 19200. Working byte by byte keeps the result independent
// of the machine's own byte order.
std::uint16_t GetWord(const Record& record, std::size_t offset) {
  return static_cast<std::uint16_t>(record[offset] | (record[offset + 1] << 8));
}

void PutWord(Record& record, std::size_t offset, std::uint16_t value) {
  record[offset] = static_cast<std::uint8_t>(value & 0xFF);
  record[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Returns the real still in its stored form, for DecodeSettings to convert and for EncodeSettings
// to compare with the current value.
std::array<std::uint8_t, 6> GetReal(const Record& record) {
  std::array<std::uint8_t, 6> bytes{};
  std::copy_n(record.begin() + kHostVersion, 6, bytes.begin());
  return bytes;
}

}  // namespace

SysopSettings DefaultSettings() {
  Record record;
  // Spaces remain wherever no later line writes, such as the unused characters of the sysop names,
  // and reach the saved file through image.
  record.fill(' ');
  record[kBoardName] = 0;
  // Bytes 66 to 79 are the gap between the board name's last character and kSysopFirstName.
  std::fill_n(record.begin() + 66, 14, 0);
  record[kSysopFirstName] = 0;
  record[kSysopLastName] = 0;
  record[kDisplay] = 1;
  record[kPrinter] = 0;
  record[kPageBell] = 1;
  record[kAlarm] = 1;
  PutWord(record, kLockBaud, 0);
  PutWord(record, kSecurityLevel, 50);
  PutWord(record, kEventPending, 2);
  PutWord(record, kMinimumDoor, 1);
  record[kHayes9600] = 0;
  // Bytes 157, 166, 208 and 291 are not decoded into a member of their own; their values travel in
  // image alone.
  record[157] = 1;
  auto version = EncodeReal48(16.0);
  std::copy(version.begin(), version.end(), record.begin() + kHostVersion);
  record[kBiosVideo] = 0;
  record[kCapitalize] = 0;
  record[166] = 0;
  record[kRecognizeNetwork] = 1;
  record[208] = 0;
  record[kEnhancedLog] = 1;
  record[kKeepLog] = 1;
  record[291] = 0;
  // Decoding the finished record fills image and the members from the same bytes, so the two agree
  // from the start.
  return DecodeSettings(record);
}

SysopSettings DecodeSettings(const Record& record) {
  SysopSettings settings;
  settings.image = record;
  settings.boardName = GetString(record, kBoardName, 65);
  settings.sysopFirstName = GetString(record, kSysopFirstName, 31);
  settings.sysopLastName = GetString(record, kSysopLastName, 31);
  settings.display = record[kDisplay];
  settings.printer = record[kPrinter];
  settings.pageBell = record[kPageBell];
  settings.alarm = record[kAlarm];
  settings.lockBaud = GetWord(record, kLockBaud);
  // The cast brings back negative numbers: 0xFFFF reads as -1. EncodeSettings casts the other way
  // and stores the same two bytes.
  settings.standardSecurityLevel = static_cast<std::int16_t>(GetWord(record, kSecurityLevel));
  settings.eventPendingMinutes = static_cast<std::int16_t>(GetWord(record, kEventPending));
  settings.minimumDoorMinutes = static_cast<std::int16_t>(GetWord(record, kMinimumDoor));
  settings.hayes9600 = record[kHayes9600];
  settings.hostVersion = DecodeReal48(GetReal(record));
  settings.biosVideo = record[kBiosVideo];
  settings.capitalize = record[kCapitalize];
  settings.recognizeNetwork = record[kRecognizeNetwork];
  settings.enhancedLog = record[kEnhancedLog];
  settings.keepLog = record[kKeepLog];
  return settings;
}

Record EncodeSettings(const SysopSettings& settings) {
  // Neither encoding nor the menu's edits touch image, so a value changed and then changed back
  // encodes to the same bytes. RunSetupMenu depends on this when it compares two encodings to see
  // whether anything changed.
  Record record = settings.image;
  PutString(record, kBoardName, 65, settings.boardName);
  PutString(record, kSysopFirstName, 31, settings.sysopFirstName);
  PutString(record, kSysopLastName, 31, settings.sysopLastName);
  record[kDisplay] = settings.display;
  record[kPrinter] = settings.printer;
  record[kPageBell] = settings.pageBell;
  record[kAlarm] = settings.alarm;
  PutWord(record, kLockBaud, settings.lockBaud);
  PutWord(record, kSecurityLevel, static_cast<std::uint16_t>(settings.standardSecurityLevel));
  PutWord(record, kEventPending, static_cast<std::uint16_t>(settings.eventPendingMinutes));
  PutWord(record, kMinimumDoor, static_cast<std::uint16_t>(settings.minimumDoorMinutes));
  record[kHayes9600] = settings.hayes9600;
  // The real is stored anew only when its value changed, so a loaded record
  // whose real has no exact double form is saved unchanged.
  if (DecodeReal48(GetReal(record)) != settings.hostVersion) {
    auto version = EncodeReal48(settings.hostVersion);
    std::copy(version.begin(), version.end(), record.begin() + kHostVersion);
  }
  record[kBiosVideo] = settings.biosVideo;
  record[kCapitalize] = settings.capitalize;
  record[kRecognizeNetwork] = settings.recognizeNetwork;
  record[kEnhancedLog] = settings.enhancedLog;
  record[kKeepLog] = settings.keepLog;
  return record;
}

}  // namespace hgears
