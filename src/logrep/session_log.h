#pragma once
// The session log the door runner appends beside the door log,
// hgeardor.jsonl: one JSON object per line per door session, saying among
// other things how the session ended. The page and the JSON figures give
// these endings per door; the bulletins do not.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/host/file_system.h"

namespace hgearlog {

// How a session ended, in the order the page and the JSON give them.
enum class SessionEnd { kExited, kHangup, kTimeup, kStopped, kCrashed };
inline constexpr std::size_t kSessionEnds = 5;
// "exited", "hangup", "timeup", "stopped", "crashed".
std::string_view SessionEndKeyword(SessionEnd end);
// "exited", "hung up", "time up", "stopped by the board", "crashed".
std::string_view SessionEndText(SessionEnd end);

struct SessionRecord {
  std::int64_t door = 0;
  std::string startDate;  // "YYYY-MM-DD", the date of "start" as it was written
  SessionEnd ended = SessionEnd::kExited;
};

// One line of the session log; false for anything that is not a whole
// session object (any bytes at all are taken).
bool ParseSessionLine(std::string_view line, SessionRecord& record);

using SessionEndCounts = std::array<long long, kSessionEnds>;

struct SessionLogFigures {
  bool found = false;    // a session log was read
  long long sessions = 0;  // counted, of doors 1 to 999 in the period
  long long skipped = 0;   // lines that were no session record
  std::map<int, SessionEndCounts> perDoor;
};

// A session log line is read up to this many bytes; a longer one is no record.
inline constexpr std::size_t kMaxSessionLine = 4096;

// Adds the sessions of one log that started on `fromDate` ("YYYY-MM-DD")
// or later; every session when it is empty.
void ReadSessionLog(platform::File& file, const std::string& fromDate, SessionLogFigures& figures);

}  // namespace hgearlog
