#pragma once
// The session log's record: one JSON object a line in hgeardor.jsonl beside
// the door log, appended as the door log is (one write under the log's
// lock, a torn write cut back, the link rule), so nodes can share it.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class FileSystem;
}

namespace hgears {

enum class SessionEnding { kExited, kHangup, kTimeup, kStopped, kCrashed };
// "exited", "hangup", "timeup", "stopped", "crashed".
std::string_view SessionEndingKeyword(SessionEnding ending);

struct SessionRecord {
  long node = 0;
  std::string caller;  // code page 437 bytes, as the host's files hold them
  long door = 0;
  std::string type;
  std::time_t start = 0;
  std::time_t end = 0;
  long minutes = 0;
  SessionEnding ended = SessionEnding::kExited;
  std::optional<int> status;
  std::optional<int> signal;
};

// "1991-12-21T14:05:09+01:00": local time with its offset from UTC.
std::string IsoLocalTime(std::time_t when);
// The record's line, with its line end; UTF-8.
std::string SessionLine(const SessionRecord& record);
// Appends it to the log the path text names, created when missing; a
// failure is the I/O-error stop.
void AppendSessionRecord(const platform::FileSystem& files, std::string_view logPath, const SessionRecord& record);

}  // namespace hgears
