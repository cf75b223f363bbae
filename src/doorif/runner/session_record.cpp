#include "doorif/runner/session_record.h"

#include <nlohmann/json.hpp>

#include "common/text_rules.h"
#include "platform/host/child_process.h"
#include "platform/host/cp437.h"
#include "platform/host/file_system.h"
#include "platform/host/local_time.h"

namespace hgears {

std::string_view SessionEndingKeyword(SessionEnding ending) {
  constexpr std::string_view kKeywords[] = {"exited", "hangup", "timeup", "stopped", "crashed"};
  return kKeywords[static_cast<int>(ending)];
}

std::string IsoLocalTime(std::time_t when) {
  std::string iso = platform::FormatLocalTime(when, "%Y-%m-%dT%H:%M:%S%z");
  // %z gives +0100; ISO 8601's extended form, which the readers take, +01:00.
  if (iso.size() >= 5) iso.insert(iso.size() - 2, ":");
  return iso;
}

std::string SessionLine(const SessionRecord& record) {
  nlohmann::ordered_json object;
  object["node"] = record.node;
  // As every text of the host's files in a line we write: control bytes as
  // blanks, here rather than as their code page 437 glyphs.
  object["caller"] = platform::Cp437ToUtf8(common::BlankControls(record.caller));
  object["door"] = record.door;
  object["type"] = platform::Cp437ToUtf8(record.type);
  object["start"] = IsoLocalTime(record.start);
  object["end"] = IsoLocalTime(record.end);
  object["minutes"] = record.minutes;
  object["ended"] = std::string(SessionEndingKeyword(record.ended));
  object["status"] = record.status ? nlohmann::ordered_json(*record.status) : nlohmann::ordered_json(nullptr);
  object["signal"] =
      record.signal ? nlohmann::ordered_json(platform::SignalName(*record.signal)) : nlohmann::ordered_json(nullptr);
  // dump escapes quotes, backslashes and every control byte; the texts are
  // UTF-8 by now, so nothing in them can end the line or the object.
  return object.dump() + "\n";
}

void AppendSessionRecord(const platform::FileSystem& files, std::string_view logPath, const SessionRecord& record) {
  const std::string line = SessionLine(record);
  files.AppendUnderLock(logPath, platform::OpenMode::kAppendOrCreate,
                        [&line](platform::File* log, std::uint64_t size) {
                          return platform::AfterLastLine(log, size, line);
                        });
}

}  // namespace hgears
