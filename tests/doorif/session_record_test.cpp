// The session log's line: a JSON object that hgearlog reads back, whatever
// bytes the caller's name holds.
#include "doorif/runner/session_record.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "logrep/session_log.h"

namespace {

// A 30-minute session that ends in a hangup, with status left unset so that the line shows null.
// The end is the start plus 1800 seconds, which turns 14:05:09 into 14:35:09.
hgears::SessionRecord Record() {
  hgears::SessionRecord record;
  record.node = 2;
  record.caller = "JOHN DOE";
  record.door = 3;
  record.type = "GAP";
  record.start = 693324309;  // 1991-12-21 14:05:09 UTC
  record.end = record.start + 30 * 60;
  record.minutes = 30;
  record.ended = hgears::SessionEnding::kHangup;
  record.signal = 1;
  return record;
}

TEST(SessionRecord, IsOneLineInTheFormatTheReaderTakes) {
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(hgears::SessionLine(Record()),
            "{\"node\":2,\"caller\":\"JOHN DOE\",\"door\":3,\"type\":\"GAP\",\"start\":\"1991-12-21T14:05:09+00:00\","
            "\"end\":\"1991-12-21T14:35:09+00:00\",\"minutes\":30,\"ended\":\"hangup\",\"status\":null,"
            "\"signal\":\"SIGHUP\"}\n");
  // POSIX counts the offset westward, so CET-1 lies one hour east of UTC and 14:05:09 reads
  // 15:05:09+01:00. tzset makes the change take effect; TZ is removed afterwards so that later
  // tests in the process do not inherit it.
  setenv("TZ", "CET-1", 1);
  tzset();
  EXPECT_EQ(hgears::IsoLocalTime(693324309), "1991-12-21T15:05:09+01:00");
  unsetenv("TZ");
  tzset();
}

TEST(SessionRecord, EveryEndingAndAnyNameReadBack) {
  const hgears::SessionEnding endings[] = {hgears::SessionEnding::kExited, hgears::SessionEnding::kHangup,
                                           hgears::SessionEnding::kTimeup, hgears::SessionEnding::kStopped,
                                           hgears::SessionEnding::kCrashed};
  for (const hgears::SessionEnding ending : endings) {
    hgears::SessionRecord record = Record();
    // Quotes, a backslash, control bytes and code page 437's upper half.
    record.caller = std::string("J\"O\\H\x01N\r\n\x81\xE1\xFF", 12);
    record.ended = ending;
    record.status = ending == hgears::SessionEnding::kExited ? std::optional(0) : std::nullopt;
    const std::string line = hgears::SessionLine(record);
    // The CR and LF inside the name must not reach the line raw, or one session would read as
    // several. The sole newline is the last byte, cut off before parsing.
    ASSERT_EQ(line.find('\n'), line.size() - 1) << line;
    hgearlog::SessionRecord read;
    ASSERT_TRUE(hgearlog::ParseSessionLine(line.substr(0, line.size() - 1), read)) << line;
    EXPECT_EQ(read.door, 3);
    EXPECT_EQ(read.startDate.size(), 10u);
    EXPECT_EQ(hgearlog::SessionEndKeyword(read.ended), hgears::SessionEndingKeyword(ending));
    const auto object = nlohmann::json::parse(line);
    // Control bytes become one space apiece, 0x81 and 0xE1 become u-umlaut and sharp s, and 0xFF,
    // a no-break space in code page 437, a plain space.
    EXPECT_EQ(object["caller"].get<std::string>(), "J\"O\\H N  \u00FC\u00DF ");
  }
}

}  // namespace
