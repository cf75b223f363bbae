#pragma once
// The door log hgeardor.log's record, for the program that writes it (a door
// start and a logout of hgears) and those that read it (hgearlog, --show).
// Every record is one line ending in CR LF, its words parted by one blank,
// numbers in decimal without padding:
//
//   door start  I I month day year weekday hour minute second name mark
//   logout      door minutes month day year weekday hour minute second name mark
//
// The name may hold blanks; the mark is one character (a logout's may be
// missing, and the line then ends with the blank before it). A reader relies
// on the first nine words alone: word 1 "I" is a door start, and a logout's
// first nine words are all numbers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/integer_rule.h"
#include "platform/host/clock.h"

namespace board {

// Where a record's fields stand, by word (counted from 1).
namespace door_log_word {
inline constexpr int kKind = 1;     // "I" for a door start, else a logout's door number
inline constexpr int kMinutes = 2;  // a logout's minutes ("I" again in a door start)
inline constexpr int kMonth = 3;    // then day, year, weekday, hour, minute, second
inline constexpr int kDay = 4;
inline constexpr int kYear = 5;
inline constexpr int kSecond = 9;  // the last of the numbers
inline constexpr int kName = 10;   // the caller's name, then the mark
}  // namespace door_log_word

// Word 1 (and word 2) of a door start.
inline constexpr std::string_view kDoorStartKind = "I";

// A door start's line, CR LF included: the caller's name as the user base
// gives it and the user record's log mark, written as it is (a 0 byte too).
std::string DoorStartRecord(const platform::DateTime& now, std::string_view callerName, char logMark);
// A logout's line, CR LF included: the minutes as text ("1" for none), the
// name and mark as the caller file gives them.
std::string LogoutRecord(const platform::DateTime& now, std::int16_t doorNumber, std::string_view doorMinutesText,
                         std::string_view callerName, std::string_view callerMark);

// What a logout record counts for.
struct LogoutNumbers {
  std::int32_t door = 0;
  std::uint16_t minutes = 0;  // word 2 kept to 16 bits
};

namespace door_log_detail {
// The integer rule for a word, with the plain case of a few decimal digits
// done here.
inline std::optional<std::int32_t> NumberOfWord(std::string_view word) {
  if (word.size() <= 9) {
    std::int32_t value = 0;
    for (char c : word) {
      if (c < '0' || c > '9') return common::ParseInteger(word);
      value = value * 10 + (c - '0');
    }
    return value;
  }
  return common::ParseInteger(word);
}
}  // namespace door_log_detail

// The door and minutes of a line (without its line end) that holds all the
// numbers of a logout record: its first nine words (runs of characters other
// than the blank) are each a whole number by the integer rule. A record torn
// by a full disk ("2 1 12") lacks some and counts for nothing, as does a door
// start. Defined here so that a reader of millions of lines has it inline.
inline bool ReadLogoutNumbers(std::string_view line, LogoutNumbers& numbers) {
  const std::size_t n = line.size();
  std::size_t i = 0;
  for (int word = 1; word <= door_log_word::kSecond; ++word) {
    while (i < n && line[i] == ' ') ++i;
    if (i == n) return false;
    const std::size_t begin = i;
    while (i < n && line[i] != ' ') ++i;
    const std::optional<std::int32_t> value = door_log_detail::NumberOfWord(line.substr(begin, i - begin));
    if (!value) return false;
    if (word == door_log_word::kKind) numbers.door = *value;
    if (word == door_log_word::kMinutes) numbers.minutes = static_cast<std::uint16_t>(*value);
  }
  return true;
}
inline std::optional<LogoutNumbers> ReadLogoutNumbers(std::string_view line) {
  LogoutNumbers numbers;
  if (!ReadLogoutNumbers(line, numbers)) return std::nullopt;
  return numbers;
}

}  // namespace board
