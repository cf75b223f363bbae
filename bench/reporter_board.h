#pragma once
// The board of hgearlog's benchmarks: in BOARD/GT a GT.CNF with the
// bulletins in GT/BULL and the usual colours, and a GTDDIR.BBS of 200 doors.

#include <filesystem>
#include <fstream>
#include <string>

namespace reporter_board {

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Makes the board's host directory and returns it.
inline std::filesystem::path Make(const std::filesystem::path& board) {
  const std::filesystem::path gt = board / "GT";
  std::filesystem::create_directories(gt / "BULL");
  WriteText(gt / "GT.CNF", "DD " + (gt / "BULL").string() + "\r\nBB " + board.string() +
                               "/\r\nHF 14\r\nOF 3\r\nWR 9\r\nWF 11\r\nCF 1\r\nWU 10\r\n");
  std::string doors;
  for (int door = 1; door <= 200; ++door)
    doors += "GAME" + std::to_string(door) + " [Door_" + std::to_string(door) + "]\r\n";
  WriteText(gt / "GTDDIR.BBS", doors);
  return gt;
}

}  // namespace reporter_board
