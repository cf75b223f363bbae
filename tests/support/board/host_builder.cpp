/*
 * Makes user records that differ only in name and city, and encodes a list of them back to back
 * into the bytes WriteUserBase hands on for writing.
 */
#include "support/board/host_builder.h"

namespace board {

namespace {

// Pads with NULs or cuts to exactly `width` bytes: "12/20/91" at 9 gains one NUL, while a
// 40-character name at 31 loses its end and has no closing NUL.
std::string Fixed(std::string text, std::size_t width) {
  text.resize(width, '\0');
  return text;
}

}  // namespace

hgears::UserRecord User(std::string name, std::string city) {
  hgears::UserRecord user;
  user.name = Fixed(std::move(name), 31);
  user.extraText = Fixed("01/15/91", 15);
  user.lastCallDate = Fixed("12/20/91", 9);
  user.lastOnTime = Fixed("21:30", 10);
  user.timesOn = 42;
  user.expert = 0;
  user.city = Fixed(std::move(city), 31);
  user.phone = Fixed("5551234567", 11);
  user.password = Fixed("SECRET", 21);
  user.logMark = 'N';
  user.screenLength = 24;
  user.uploadKb = 120;
  user.uploads = 7;
  user.downloadKb = 900;
  user.downloads = 31;
  return user;
}

std::string UserBaseBytes(const std::vector<hgears::UserRecord>& users) {
  std::string bytes;
  for (const auto& user : users) {
    auto record = hgears::EncodeUserRecord(user);
    // The explicit length keeps NUL bytes inside the record, where a C-string append would stop.
    bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
  }
  return bytes;
}

void WriteUserBase(const std::string& directory, const std::vector<hgears::UserRecord>& users) {
  WriteUserBaseBytes(directory, UserBaseBytes(users));
}

}  // namespace board
