// A session-log line of any bytes: it is taken or skipped, never a crash or
// a hang; a line taken names one of the five endings and a date of ten
// characters.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "logrep/session_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  hgearlog::SessionRecord record;
  if (hgearlog::ParseSessionLine(line, record)) {
    if (record.startDate.size() != 10) __builtin_trap();
    if (static_cast<std::size_t>(record.ended) >= hgearlog::kSessionEnds) __builtin_trap();
  }
  return 0;
}
