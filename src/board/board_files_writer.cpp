/*
 * Builds the text of board files and writes them out. The text builders end each line with CR LF;
 * the named writers pass a path and the bytes to WriteBoardFile, which replaces earlier content.
 * Directory and file name are joined as they are, so the directory must end in a separator.
 */
#include "board/board_files_writer.h"

#include <fstream>
#include <stdexcept>

#include "board/board_file_names.h"

namespace board {

std::string GtCnfText(const GtCnfEntries& entries) {
  std::string text;
  // The entry {"LN", "0"} becomes "LN 0" and a line end.
  for (const auto& [key, value] : entries) text += key + " " + value + "\r\n";
  return text;
}

GtCnfEntries StandardGtCnf() {
  return {{"CM", "2"}, {"LN", "0"}, {"HF", "14"}, {"OF", "3"}, {"WR", "9"}, {"WF", "11"}, {"CF", "1"}, {"WU", "10"}};
}

std::string DoorListText(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

void WriteBoardFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream failed, so this check catches it too.
  if (!out) throw std::runtime_error("cannot write " + path);
}

void WriteGtCnf(const std::string& hostDir, const GtCnfEntries& entries) {
  WriteBoardFile(hostDir + std::string(file_name::kGtCnf), GtCnfText(entries));
}

void WriteCallerFile(const std::string& hostDir, const CallerLine& caller) {
  WriteBoardFile(hostDir + std::string(file_name::kCallerFile), caller.Text());
}

void WriteUserBaseBytes(const std::string& directory, std::string_view records) {
  WriteBoardFile(directory + std::string(file_name::kUserBase), records);
}

void WriteDoorList(const std::string& hostDir, const std::vector<std::string>& lines) {
  WriteBoardFile(hostDir + std::string(file_name::kDoorList), DoorListText(lines));
}

}  // namespace board
