#pragma once
// Builds a host directory as GT Power leaves it: GT.CNF, GTUSER.BBS, USER.CTL,
// GTDDIR.BBS. Used by the tests and by the board maker (hgears-mkboard).

#include <string>
#include <utility>
#include <vector>

#include "doorif/caller/user_record.h"

namespace board {

// GT.CNF entries "KEY VALUE" (the separator is a blank), CR LF line ends.
std::string GtCnfText(const std::vector<std::pair<std::string, std::string>>& entries);

// The usual colours and port of a test board: CM 2, LN 0, HF 14, OF 3, WR 9,
// WF 11, CF 1, WU 10.
std::vector<std::pair<std::string, std::string>> StandardGtCnf();

// The caller file's first line: mark, first name, last name (";" for none),
// a word not used, baud field, graphics, a word not used, time limit, minutes to
// the next event, logon time.
struct CallerLine {
  std::string mark = "M";
  std::string firstName = "JOHN";
  std::string lastName = "DOE";
  std::string baud = "2400";
  std::string graphics = "ANSI";
  std::string timeLimit = "60";
  std::string minutesToEvent = "120";
  std::string logonTime = "14:00";
  std::string Text() const;  // the line with CR LF
};

// A user record with the usual test values for a name.
hgears::UserRecord User(std::string name, std::string city = "ANYTOWN, USA");

// The USER.CTL bytes of the records, in order.
std::string UserBaseBytes(const std::vector<hgears::UserRecord>& users);

// Writes the files into `hostDir` (a host path with a trailing "/"). Each
// writer replaces its file.
void WriteGtCnf(const std::string& hostDir,
                const std::vector<std::pair<std::string, std::string>>& entries);
void WriteCallerFile(const std::string& hostDir, const CallerLine& caller);
void WriteUserBase(const std::string& directory, const std::vector<hgears::UserRecord>& users);
void WriteDoorList(const std::string& hostDir, const std::vector<std::string>& lines);

}  // namespace board
