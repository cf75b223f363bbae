/*
 * Converts between the raw bytes of a user record and a UserRecord. Decoding and encoding repeat
 * the same offsets, so a change to one must be made in the other. EncodeUserRecord starts from
 * zeros, and EncodeUserRecordOver builds on it to carry over the bytes that no field covers.
 */
#include "doorif/caller/user_record.h"

#include <cstring>

namespace hgears {

namespace {

// Takes the full width, NULs and blanks included, so trimming is left to the caller.
std::string Text(const std::uint8_t* record, std::size_t offset, std::size_t width) {
  return std::string(reinterpret_cast<const char*>(record + offset), width);
}

// Low byte first; FF FF gives 65535, which the cast turns into -1.
std::int16_t Word(const std::uint8_t* record, std::size_t offset) {
  return static_cast<std::int16_t>(record[offset] | (record[offset + 1] << 8));
}

// Text longer than the field is cut without a terminator; shorter text leaves the remaining bytes
// untouched, so the zeroed array supplies the padding.
void PutText(std::uint8_t* record, std::size_t offset, std::size_t width, const std::string& text) {
  std::memcpy(record + offset, text.data(), text.size() < width ? text.size() : width);
}

void PutWord(std::uint8_t* record, std::size_t offset, std::int16_t value) {
  // Unsigned, so that the shift brings in no sign bits: -2 is FFFE and is stored as FE FF.
  auto bits = static_cast<std::uint16_t>(value);
  record[offset] = static_cast<std::uint8_t>(bits & 0xFF);
  record[offset + 1] = static_cast<std::uint8_t>(bits >> 8);
}

}  // namespace

UserRecord DecodeUserRecord(const std::uint8_t* record) {
  UserRecord user;
  user.name = Text(record, 1, 31);
  user.extraText = Text(record, 32, 15);
  user.lastCallDate = Text(record, 47, 9);
  user.lastOnTime = Text(record, 56, 10);
  user.timesOn = Word(record, 66);
  user.expert = record[69];
  user.city = Text(record, 71, 31);
  user.phone = Text(record, 102, 11);
  user.password = Text(record, 113, 21);
  user.logMark = record[134];
  user.screenLength = Word(record, 140);
  user.uploadKb = Word(record, 142);
  user.uploads = Word(record, 144);
  user.downloadKb = Word(record, 146);
  user.downloads = Word(record, 148);
  return user;
}

std::array<std::uint8_t, kUserRecordSize> EncodeUserRecord(const UserRecord& user) {
  std::array<std::uint8_t, kUserRecordSize> record{};
  PutText(record.data(), 1, 31, user.name);
  PutText(record.data(), 32, 15, user.extraText);
  PutText(record.data(), 47, 9, user.lastCallDate);
  PutText(record.data(), 56, 10, user.lastOnTime);
  PutWord(record.data(), 66, user.timesOn);
  record[69] = user.expert;
  PutText(record.data(), 71, 31, user.city);
  PutText(record.data(), 102, 11, user.phone);
  PutText(record.data(), 113, 21, user.password);
  record[134] = user.logMark;
  PutWord(record.data(), 140, user.screenLength);
  PutWord(record.data(), 142, user.uploadKb);
  PutWord(record.data(), 144, user.uploads);
  PutWord(record.data(), 146, user.downloadKb);
  PutWord(record.data(), 148, user.downloads);
  return record;
}

std::array<std::uint8_t, kUserRecordSize> EncodeUserRecordOver(const UserRecord& user, const std::uint8_t* original) {
  std::array<std::uint8_t, kUserRecordSize> record = EncodeUserRecord(user);
  struct Range {
    std::size_t first, end;
  };
  // The ranges are half-open, {135, 140} being bytes 135 to 139, and match the gaps
  // EncodeUserRecord leaves at zero. A new field placed in a gap must leave this list, or the
  // original bytes would overwrite it.
  for (const Range range : {Range{0, 1}, Range{68, 69}, Range{70, 71}, Range{135, 140}, Range{150, kUserRecordSize}}) {
    std::memcpy(record.data() + range.first, original + range.first, range.end - range.first);
  }
  return record;
}

}  // namespace hgears
