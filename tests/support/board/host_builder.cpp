/*
 * Turns descriptions of a board into the bytes of its host files and writes them out. GtCnfText,
 * CallerLine::Text and UserBaseBytes build content in memory without touching the disk; the
 * writers hand that content to one helper that replaces the file or throws. A writer joins
 * directory and file name by plain concatenation and creates no directory, so the directory must
 * exist beforehand.
 */
#include "support/board/host_builder.h"

#include <fstream>
#include <stdexcept>

namespace board {

namespace {

// A failed open leaves the stream in a failed state and turns the write into a no-op, so the
// single check below covers both.
void Write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

// Pads with NUL bytes or cuts to exactly `width` bytes: "SECRET" at 21 gets 15 NULs, a
// 40-character name at 31 loses its last 9.
std::string Fixed(std::string text, std::size_t width) {
  text.resize(width, '\0');
  return text;
}

}  // namespace

std::string GtCnfText(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string text;
  // Entries keep their order and repeated keys stay, so a caller can append to the standard list.
  for (const auto& [key, value] : entries) text += key + " " + value + "\r\n";
  return text;
}

std::vector<std::pair<std::string, std::string>> StandardGtCnf() {
  return {{"CM", "2"},  {"LN", "0"},  {"HF", "14"}, {"OF", "3"},
          {"WR", "9"},  {"WF", "11"}, {"CF", "1"},  {"WU", "10"}};
}

std::string CallerLine::Text() const {
  return mark + " " + firstName + " " + lastName + " PASSWORD " + baud + " " + graphics + " X " +
         timeLimit + " " + minutesToEvent + " " + logonTime + "\r\n";
}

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
    bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
  }
  return bytes;
}

void WriteGtCnf(const std::string& hostDir,
                const std::vector<std::pair<std::string, std::string>>& entries) {
  Write(hostDir + "GT.CNF", GtCnfText(entries));
}

void WriteCallerFile(const std::string& hostDir, const CallerLine& caller) {
  Write(hostDir + "GTUSER.BBS", caller.Text());
}

void WriteUserBase(const std::string& directory, const std::vector<hgears::UserRecord>& users) {
  Write(directory + "USER.CTL", UserBaseBytes(users));
}

void WriteDoorList(const std::string& hostDir, const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  Write(hostDir + "GTDDIR.BBS", text);
}

}  // namespace board
