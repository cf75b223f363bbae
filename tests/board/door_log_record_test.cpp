// The door log's record as hgears writes it and as its readers take it: the
// words in their places, a name of any bytes kept to one line, and the
// reporter counting exactly the logouts written.
#include "board/door_log_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/integer_rule.h"
#include "common/words.h"
#include "logrep/door_log_compiler.h"

namespace board {
namespace {

const platform::DateTime kWhen{.year = 1991, .month = 12, .day = 21, .dayOfWeek = 6, .hour = 14, .minute = 5,
                               .second = 9};

// The line without its CR LF, which it must end in and hold nowhere else.
std::string Line(const std::string& record) {
  EXPECT_GE(record.size(), 2u);
  EXPECT_EQ(record.substr(record.size() - 2), "\r\n");
  const std::string line = record.substr(0, record.size() - 2);
  EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
  return line;
}

void ExpectDateAndTime(std::string_view line) {
  const int expected[] = {kWhen.month, kWhen.day, kWhen.year, kWhen.dayOfWeek, kWhen.hour, kWhen.minute, kWhen.second};
  for (int word = door_log_word::kMonth; word <= door_log_word::kSecond; ++word) {
    EXPECT_EQ(common::IntegerOf(common::ExtractWord(line, word)), expected[word - door_log_word::kMonth]) << word;
  }
}

TEST(DoorLogRecord, ALogoutWrittenIsReadBackAsItsDoorAndMinutes) {
  struct Case {
    std::int16_t door;
    const char* minutes;
    const char* name;
    const char* mark;
    std::int32_t doorRead;
    std::uint16_t minutesRead;
  } cases[] = {
      {3, "12", "JOHN DOE", "M", 3, 12},
      {0, "1", "JOHN", "", 0, 1},  // a /OUT: that is no number; no mark
      {-3, "1", "JOHN DOE", "M", -3, 1},
      {999, "65535", "VAN DER BERG JR", "N", 999, 65535},
      {32767, "70000", "A", "B", 32767, 70000 % 65536},  // minutes kept to 16 bits
      {5, "7", "JOHN\r\nI I 1 1 1991", "\n", 5, 7},     // a name cannot add a record
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string line = Line(LogoutRecord(kWhen, c.door, c.minutes, c.name, c.mark));
    const std::optional<LogoutNumbers> read = ReadLogoutNumbers(line);
    ASSERT_TRUE(read.has_value()) << line;
    EXPECT_EQ(read->door, c.doorRead);
    EXPECT_EQ(read->minutes, c.minutesRead);
    ExpectDateAndTime(line);
    if (*c.mark == '\0') {
      EXPECT_EQ(line.back(), ' ');
    }
  }
  EXPECT_EQ(Line(LogoutRecord(kWhen, 3, "12", "JOHN DOE", "M")), "3 12 12 21 1991 6 14 5 9 JOHN DOE M");
}

TEST(DoorLogRecord, ADoorStartIsNoLogoutAndKeepsItsMarkByte) {
  for (const char mark : {'N', '\0', '\x1a'}) {
    const std::string line = Line(DoorStartRecord(kWhen, "JOHN DOE", mark));
    EXPECT_EQ(common::ExtractWord(line, door_log_word::kKind), kDoorStartKind);
    EXPECT_EQ(common::ExtractWord(line, door_log_word::kMinutes), kDoorStartKind);
    EXPECT_FALSE(ReadLogoutNumbers(line).has_value()) << line;
    ExpectDateAndTime(line);
    // A NUL mark is written as it is; any other control byte as a blank.
    EXPECT_EQ(line.back(), mark == '\x1a' ? ' ' : mark);
  }
  EXPECT_EQ(DoorStartRecord(kWhen, "JOHN DOE", 'N'), "I I 12 21 1991 6 14 5 9 JOHN DOE N\r\n");
}

// The quick decimal reading of a word agrees with the integer rule, and a
// record torn before its ninth number counts for nothing.
TEST(DoorLogRecord, TheNumbersOfALogoutAreWordsByTheIntegerRule) {
  for (const char* word : {"7", "0009", "+5", "-0", "$1F", "123456789", "1234567890", "99999999999", "5x", "-"}) {
    SCOPED_TRACE(word);
    const std::optional<LogoutNumbers> read = ReadLogoutNumbers(std::string(word) + " 1 12 21 1991 6 14 5 9 JOHN M");
    const std::optional<std::int32_t> rule = common::ParseInteger(word);
    ASSERT_EQ(read.has_value(), rule.has_value());
    if (rule) {
      EXPECT_EQ(read->door, *rule);
    }
  }
  EXPECT_FALSE(ReadLogoutNumbers("2 1 12").has_value());
  EXPECT_FALSE(ReadLogoutNumbers("2 1 12 21 1991 6 14 5").has_value());
  EXPECT_TRUE(ReadLogoutNumbers("  2  1 12 21 1991 6 14 5 9").has_value());
}

// What the door starts and logouts write is what the reporter counts, on
// a log long enough for its quick reading.
TEST(DoorLogRecord, TheReporterCountsTheLogoutsWritten) {
  std::string log;
  std::uint64_t minutes[hgearlog::kMaxDoors + 1] = {}, opens[hgearlog::kMaxDoors + 1] = {};
  const char* const names[] = {"JOHN DOE", "MARY", "VAN DER BERG", "O'HARA\tJR"};
  for (int n = 0; n < 20000; ++n) {
    platform::DateTime when = kWhen;
    when.second = n % 60;
    when.minute = n / 60 % 60;
    const char* name = names[n % 4];
    log += DoorStartRecord(when, name, static_cast<char>('A' + n % 26));
    const auto door = static_cast<std::int16_t>(n % 1200 - 100);  // doors outside 1 to 999 among them
    const int used = 1 + n % 3000;
    log += LogoutRecord(when, door, std::to_string(used), name, n % 7 == 0 ? "" : "M");
    if (door >= 1 && door <= hgearlog::kMaxDoors) {
      minutes[door] += static_cast<std::uint64_t>(used);
      ++opens[door];
    }
  }
  hgearlog::DoorTable table;
  hgearlog::DoorLogCompiler compiler(table);
  compiler.Feed(log);
  compiler.Finish();
  EXPECT_EQ(compiler.FromDate(), "Dec 21, 1991");
  EXPECT_EQ(compiler.LineCount(), 40000);
  for (int door = 1; door <= hgearlog::kMaxDoors; ++door) {
    EXPECT_EQ(table[door].doorMinutes, static_cast<std::int32_t>(minutes[door])) << door;
    EXPECT_EQ(table[door].doorOpens, opens[door]) << door;
  }
}

}  // namespace
}  // namespace board
