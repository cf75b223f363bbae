#pragma once
// The lines one logout writes, fixed at its first attempt from the timer file
// and the clock, and kept in the timer file until the logout has ended: a
// logout run again after a stop writes these same lines, and only where an
// earlier run has not written them already.

#include <cstdint>
#include <string>

namespace hgears {

struct LogoutLines {
  std::int16_t doorNumber = 0;
  std::string doorMinutesText;
  std::string consoleLine;    // the logout line of the console, without its line end
  std::string hostLogLine;    // the GT.LOG line, without CR LF
  std::string doorLogRecord;  // the door log's logout record, without CR LF
  // The sizes of GT.LOG and of the door log before the first attempt
  // appended: its lines, if written, lie after them.
  std::uint64_t hostLogSize = 0;
  std::uint64_t doorLogSize = 0;
  // Taken from the timer file, where a stopped run of this logout left them.
  bool resumed = false;
};

}  // namespace hgears
