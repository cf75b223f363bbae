#include "doorif/doorlog/door_log.h"

#include "doorif/run.h"
#include "platform/file_system.h"

namespace hgears {

namespace {

constexpr std::string_view kDoorLogFile = "hgeardor.log";

// Month, day, year, day of week, hour, minute, second, each followed by a blank.
std::string DateAndTimeWords(const platform::DateTime& now) {
  std::string words;
  for (int value : {now.month, now.day, now.year, now.dayOfWeek, now.hour, now.minute, now.second}) {
    words += std::to_string(value);
    words += ' ';
  }
  return words;
}

}  // namespace

std::string BuildDoorStartRecord(const platform::DateTime& now, std::string_view callerName,
                                 char logMark) {
  std::string line = "I I " + DateAndTimeWords(now);
  line += callerName;
  line += ' ';
  line += logMark;
  line += "\r\n";
  return line;
}

std::string BuildLogoutRecord(const platform::DateTime& now, std::int16_t doorNumber,
                              std::string_view doorMinutesText, std::string_view callerName,
                              std::string_view callerMark) {
  std::string line = std::to_string(doorNumber) + " " + std::string(doorMinutesText) + " " +
                     DateAndTimeWords(now);
  line += callerName;
  line += ' ';
  line += callerMark;
  line += "\r\n";
  return line;
}

void AppendDoorLog(Run& run, char kind) {
  if (run.settings.keepLog == 0) return;
  std::string record;
  const platform::DateTime now = run.Clock().Now();
  if (kind == 'I' || kind == 'i') {
    record = BuildDoorStartRecord(now, run.call.callerName, static_cast<char>(run.user.logMark));
  } else if (kind == 'O' || kind == 'o') {
    record = BuildLogoutRecord(now, run.invocation.doorNumber, run.doorMinutesText,
                               run.call.callerName, run.call.callerMark);
  } else {
    return;
  }
  // Created without truncation when missing, so that a node creating the log
  // never wipes a line another node appended a moment before.
  run.Files().AppendToFile(run.host.hostDirectory + std::string(kDoorLogFile), record,
                           platform::OpenMode::kAppendOrCreate);
}

}  // namespace hgears
