#pragma once
// Writing a host directory as GT Power leaves it: GT.CNF, GTUSER.BBS,
// USER.CTL and GTDDIR.BBS, for the board maker and the tests. Each writer
// replaces its file; a file that cannot be written throws
// std::runtime_error naming it.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/gtuser_bbs.h"

namespace board {

using GtCnfEntries = std::vector<std::pair<std::string, std::string>>;

// GT.CNF entries "KEY VALUE" (the separator is a blank), CR LF line ends.
std::string GtCnfText(const GtCnfEntries& entries);

// The colours and port of a new board: CM 2, LN 0, HF 14, OF 3, WR 9, WF 11,
// CF 1, WU 10.
GtCnfEntries StandardGtCnf();

// GTDDIR.BBS: a door a line, CR LF line ends.
std::string DoorListText(const std::vector<std::string>& lines);

// Writes the bytes to a host path, replacing the file.
void WriteBoardFile(const std::string& path, std::string_view bytes);

// `hostDir` and `directory` are host paths with a trailing "/".
void WriteGtCnf(const std::string& hostDir, const GtCnfEntries& entries);
void WriteCallerFile(const std::string& hostDir, const CallerLine& caller);
// USER.CTL of records already encoded, in order.
void WriteUserBaseBytes(const std::string& directory, std::string_view records);
void WriteDoorList(const std::string& hostDir, const std::vector<std::string>& lines);

}  // namespace board
