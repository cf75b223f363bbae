#include "doorif/doorlog/door_log.h"

#include "common/text_rules.h"
#include "doorif/doorlog/append_once.h"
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

// The end of every record: the caller's name, a blank, the mark and the line
// end. Both texts come from the host's files; with their control bytes as
// blanks a name cannot end the record early and add one of its own.
std::string NameAndMark(std::string_view callerName, std::string_view mark) {
  std::string end = common::BlankControls(callerName);
  end += ' ';
  end += common::BlankControls(mark);
  end += "\r\n";
  return end;
}

}  // namespace

std::string BuildDoorStartRecord(const platform::DateTime& now, std::string_view callerName,
                                 char logMark) {
  std::string record = "I I " + DateAndTimeWords(now) + NameAndMark(callerName, std::string_view(&logMark, 1));
  // A mark byte of 0 is a user without a mark, and the log has always
  // carried it as the NUL it is; a NUL cannot end a line, so it stays.
  if (logMark == '\0') record[record.size() - 3] = '\0';
  return record;
}

std::string BuildLogoutRecord(const platform::DateTime& now, std::int16_t doorNumber,
                              std::string_view doorMinutesText, std::string_view callerName,
                              std::string_view callerMark) {
  return std::to_string(doorNumber) + " " + std::string(doorMinutesText) + " " +
         DateAndTimeWords(now) + NameAndMark(callerName, callerMark);
}

std::string DoorLogPath(const Run& run) { return run.host.hostDirectory + std::string(kDoorLogFile); }

void AppendDoorLog(Run& run, char kind) {
  if (run.settings.keepLog == 0) return;
  const bool logout = kind == 'O' || kind == 'o';
  if (logout && !run.logout.doorLogRecord.empty()) {
    AppendLineOnce(run.Files(), DoorLogPath(run), run.logout.doorLogRecord,
                   run.logout.resumed ? std::optional(run.logout.doorLogSize) : std::nullopt);
    return;
  }
  std::string record;
  const platform::DateTime now = run.Clock().Now();
  if (kind == 'I' || kind == 'i') {
    record = BuildDoorStartRecord(now, run.call.callerName, static_cast<char>(run.user.logMark));
  } else if (logout) {
    record = BuildLogoutRecord(now, run.invocation.doorNumber, run.doorMinutesText,
                               run.call.callerName, run.call.callerMark);
  } else {
    return;
  }
  // Created without truncation when missing, so that a node creating the log
  // never wipes a line another node appended a moment before.
  run.Files().AppendToFile(DoorLogPath(run), record, platform::OpenMode::kAppendOrCreate);
}

}  // namespace hgears
