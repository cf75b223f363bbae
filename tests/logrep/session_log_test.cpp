/*
 * Checks that ParseSessionLine takes a complete JSON session object and refuses other input. The
 * variants come from one good line in which With swaps a single piece, so a changed result can be
 * laid to that piece.
 */
#include <gtest/gtest.h>

#include <string>

#include "logrep/session_log.h"

namespace hgearlog {
namespace {

const std::string kGood =
    R"({"node":2,"caller":"JOHN DOE","door":3,"type":"GAP","start":"1991-12-21T14:05:09+01:00",)"
    R"("end":"1991-12-21T14:35:10+01:00","minutes":30,"ended":"hangup","status":null,"signal":"SIGHUP"})";

// Replaces the first occurrence only. If the text is not in kGood, find gives npos and replace
// throws std::out_of_range, so a stale pattern fails the test instead of testing the unchanged
// line.
std::string With(const std::string& from, const std::string& to) {
  std::string line = kGood;
  line.replace(line.find(from), from.size(), to);
  return line;
}

TEST(SessionLog, TakesWholeSessionObjectsAndNothingElse) {
  SessionRecord record;
  ASSERT_TRUE(ParseSessionLine(kGood, record));
  EXPECT_EQ(record.door, 3);
  EXPECT_EQ(record.startDate, "1991-12-21");
  EXPECT_EQ(record.ended, SessionEnd::kHangup);
  ASSERT_TRUE(ParseSessionLine(With("\"status\":null", "\"status\":0") + "\r", record));
  // The "min" in the pattern picks the offset of the end time, since +01:00 occurs earlier in the
  // start time too.
  ASSERT_TRUE(ParseSessionLine(With("+01:00\",\"min", "Z\",\"min"), record));
  EXPECT_TRUE(ParseSessionLine(With("\"ended\":\"hangup\"", "\"ended\":\"crashed\""), record));
  EXPECT_EQ(record.ended, SessionEnd::kCrashed);

  const std::string refused[] = {
      "", "null", "[1,2]", "{}", "{\"node\":", kGood.substr(0, kGood.size() - 1),
      With("\"ended\":\"hangup\"", "\"ended\":\"vanished\""),
      With("\"door\":3", "\"door\":\"3\""), With("\"door\":3", "\"door\":3.5"),
      With("\"status\":null", "\"status\":\"0\""), With("\"signal\":\"SIGHUP\"", "\"signal\":9"),
      With("+01:00\",\"end", "\",\"end"),           // a start without its offset
      With("\"caller\":\"JOHN DOE\",", ""),          // a member missing
      With("JOHN DOE", "J\xff\xfe"),                 // no UTF-8
      std::string(100000, '['), "{\"a\":" + std::string(50000, '[') + std::string(50000, ']') + "}",
      std::string("{\"node\":2\0}", 11),
  };
  // The message is cut to 80 bytes because some inputs run to 100000.
  for (const std::string& line : refused) EXPECT_FALSE(ParseSessionLine(line, record)) << line.substr(0, 80);
}

}  // namespace
}  // namespace hgearlog
