#pragma once
// The line of GTUSER.BBS the front end writes for its caller before each
// door, as a door start reads it: mark, first and last name, speed, ANSI,
// the time limit, the minutes to the next event and the logon time. The
// limit is the caller's minutes left plus the minutes a door start counts
// as used since the logon time, so that it finds exactly the minutes left,
// a call that went past midnight included.

#include <string>

namespace hgnode {

struct CallerFileValues {
  char mark = 'N';
  std::string firstName;
  std::string lastName;  // empty for none (written ";")
  int speed = 38400;
  bool ansi = true;
  int minutesLeft = 0;
  int logonMinute = 0;  // minutes since midnight at the log-in
  int nowMinute = 0;    // minutes since midnight now
};

// The file's bytes: one line, CR LF. Words are cut to the 30 characters a
// door start reads of each, and hold no blank or control byte.
std::string CallerFileText(const CallerFileValues& values);

}  // namespace hgnode
