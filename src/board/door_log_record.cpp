#include "board/door_log_record.h"

#include "common/text_rules.h"

namespace board {

namespace {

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

std::string DoorStartRecord(const platform::DateTime& now, std::string_view callerName, char logMark) {
  std::string record = std::string(kDoorStartKind) + " " + std::string(kDoorStartKind) + " " +
                       DateAndTimeWords(now) + NameAndMark(callerName, std::string_view(&logMark, 1));
  // A mark byte of 0 is a user without a mark, and the log has always
  // carried it as the NUL it is; a NUL cannot end a line, so it stays.
  if (logMark == '\0') record[record.size() - 3] = '\0';
  return record;
}

std::string LogoutRecord(const platform::DateTime& now, std::int16_t doorNumber, std::string_view doorMinutesText,
                         std::string_view callerName, std::string_view callerMark) {
  return std::to_string(doorNumber) + " " + std::string(doorMinutesText) + " " + DateAndTimeWords(now) +
         NameAndMark(callerName, callerMark);
}

}  // namespace board
