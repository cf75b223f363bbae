#include <gtest/gtest.h>

#include "doorif/dropfiles/callinfo.h"
#include "dropfiles_records.h"

namespace {

using dropfiles_test::Crlf;
using dropfiles_test::LineOf;
using dropfiles_test::LinesOf;
using hgears::BuildCallinfo;

TEST(Callinfo, RemoteAnsiCaller) {
  auto r = dropfiles_test::RemoteAnsiCaller();
  EXPECT_EQ(BuildCallinfo(r.call, r.host, r.settings, r.user),
            Crlf({"JOHN DOE", "0", "ANYTOWN, USA", "50", "45", "COLOR", "SECRET", "2", "10",
                  " 2:10", "14:00", "A", "0", "1000", "9999", "9999", "555-123-4567",
                  "12/20/91 21:30", "NOVICE", "N", "12/20/91", "200", "24", "1", "10", "20", "8",
                  "REMOTE", "COM2", "01/01/70", "2400", "TRUE", "Normal Connection", "23:59", "1",
                  "1"}));
}

TEST(Callinfo, LocalCaller) {
  auto r = dropfiles_test::LocalCaller();
  EXPECT_EQ(BuildCallinfo(r.call, r.host, r.settings, r.user),
            Crlf({"SYSOP", "5", "", "50", "60", "MONO", "SECRET", "2", "0", " 9:05", "09:05", "A",
                  "0", "1000", "9999", "9999", "555-123-4567", "12/20/91 21:30", "NOVICE", "N",
                  "12/20/91", "200", "24", "1", "10", "20", "8", "LOCAL", "COM2", "01/01/70", "0",
                  "FALSE", "Normal Connection", "23:59", "1", "1"}));
}

// Neighbouring speeds pin the steps: 1199 gives code 1 and 1200 gives 2, 2399 gives 2 and 2400
// gives 0, 19199 gives 3 and 19200 gives 4. The connection text changes elsewhere, between 2400
// and 2401, where the code stays 0.
TEST(Callinfo, SpeedCodeAndConnectionType) {
  struct Case {
    std::uint16_t baud;
    const char* code;
    const char* connection;
  };
  const Case cases[] = {
      {0, "5", "Normal Connection"},      {300, "1", "Normal Connection"},
      {1199, "1", "Normal Connection"},   {1200, "2", "Normal Connection"},
      {2399, "2", "Normal Connection"},   {2400, "0", "Normal Connection"},
      {2401, "0", "MNP/ARQ Connection"},  {4800, "0", "MNP/ARQ Connection"},
      {9600, "3", "MNP/ARQ Connection"},  {14400, "3", "MNP/ARQ Connection"},
      {19199, "3", "MNP/ARQ Connection"}, {19200, "4", "MNP/ARQ Connection"},
      {38400, "4", "MNP/ARQ Connection"}, {57600, "4", "MNP/ARQ Connection"},
      {65535, "4", "MNP/ARQ Connection"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.baud);
    auto r = dropfiles_test::RemoteAnsiCaller();
    r.call.callerBaud = c.baud;
    auto lines = LinesOf(BuildCallinfo(r.call, r.host, r.settings, r.user));
    // A wrong line count ends the test here, before the indexing below could run past the vector.
    ASSERT_EQ(lines.size(), 36u);
    EXPECT_EQ(lines[1], c.code);
    EXPECT_EQ(lines[30], std::to_string(c.baud));  // unsigned, never negative
    EXPECT_EQ(lines[32], c.connection);
  }
}

TEST(Callinfo, LastCallTakesSixCharactersOfTheLastOnTime) {
  auto r = dropfiles_test::RemoteAnsiCaller();
  r.user.lastOnTime = std::string("21:30:45ab", 10);
  EXPECT_EQ(LineOf(BuildCallinfo(r.call, r.host, r.settings, r.user), 18), "12/20/91 21:30:");
  // The explicit length keeps the NULs, which a plain literal would lose. The six characters taken
  // are "9:05" and two NULs, and those NULs are dropped.
  r.user.lastOnTime = std::string("9:05\0\0\0\0\0\0", 10);
  EXPECT_EQ(LineOf(BuildCallinfo(r.call, r.host, r.settings, r.user), 18), "12/20/91 9:05");
}

TEST(Callinfo, NoNulFromPaddedFieldsReachesTheFile) {
  auto r = dropfiles_test::RemoteAnsiCaller();
  r.user.city = "X" + std::string(30, '\0');
  r.user.password = std::string(21, '\0');
  auto bytes = BuildCallinfo(r.call, r.host, r.settings, r.user);
  EXPECT_EQ(bytes.find('\0'), std::string::npos);
  EXPECT_EQ(LineOf(bytes, 3), "X");
  // A password of NULs alone becomes an empty line, not a missing one, so the lines after it keep
  // their numbers.
  EXPECT_EQ(LineOf(bytes, 7), "");
  EXPECT_EQ(LinesOf(bytes).size(), 36u);
}

}  // namespace
