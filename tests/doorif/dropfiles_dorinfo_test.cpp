/*
 * Checks the 12 lines BuildDorinfo writes and the file name DorinfoFileName forms. The last
 * argument of BuildDorinfo picks the variant: false for QuickBBS leaves the names as they are,
 * true for RemoteAccess puts the board and sysop names in capitals. Apart from the file name test,
 * each test starts from a ready set of records, and single lines are read by an index counted from
 * 0.
 */
#include <gtest/gtest.h>

#include "doorif/dropfiles/dorinfo.h"
#include "dropfiles_records.h"

namespace {

using dropfiles_test::Crlf;
using dropfiles_test::LinesOf;
using hgears::BuildDorinfo;

TEST(Dorinfo, RemoteAnsiCallerForQuickBbs) {
  auto r = dropfiles_test::RemoteAnsiCaller();
  EXPECT_EQ(BuildDorinfo(r.call, r.host, r.settings, r.user, false),
            Crlf({"The Hatch", "Ada", "Byron", "COM2", "2400 BAUD,N,8,1", "0", "John", "Doe",
                  "ANYTOWN, USA", "1", "50", "45"}));
}

TEST(Dorinfo, LocalCallerWithoutLastName) {
  auto r = dropfiles_test::LocalCaller();
  EXPECT_EQ(BuildDorinfo(r.call, r.host, r.settings, r.user, false),
            Crlf({"The Hatch", "Ada", "Byron", "COM0", "0 BAUD,N,8,1", "0", "SYSOP", "", "", "0",
                  "50", "60"}));
}

// The caller's own names keep their small letters, and so does anything outside a to z: byte 0x82
// passes through unchanged.
TEST(Dorinfo, RemoteAccessUpperCasesOnlyBoardAndSysopLetters) {
  auto r = dropfiles_test::RemoteAnsiCaller();
  r.settings.boardName = "caf\x82 bbs #1";  // 0x82 is a code page 437 letter, not a to z
  r.call.firstName = "john";
  r.call.lastName = "o'neil";
  auto lines = LinesOf(BuildDorinfo(r.call, r.host, r.settings, r.user, true));
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], "CAF\x82 BBS #1");
  EXPECT_EQ(lines[1], "ADA");
  EXPECT_EQ(lines[2], "BYRON");
  EXPECT_EQ(lines[6], "john");
  EXPECT_EQ(lines[7], "o'neil");
  EXPECT_EQ(lines[8], "ANYTOWN, USA");
}

// As a signed 16-bit number 57600 would read -7936, so the speed must be printed unsigned, while
// security level and minutes keep their minus sign.
TEST(Dorinfo, SpeedAboveSignedRangeAndNegativeMinutes) {
  auto r = dropfiles_test::RemoteAnsiCaller();
  r.call.callerBaud = 57600;
  r.call.minutesLeft = -3;
  r.settings.standardSecurityLevel = -1;
  auto lines = LinesOf(BuildDorinfo(r.call, r.host, r.settings, r.user, false));
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[4], "57600 BAUD,N,8,1");
  EXPECT_EQ(lines[10], "-1");
  EXPECT_EQ(lines[11], "-3");
}

// With no NUL to end it, the city is bounded by its length of 31 alone.
TEST(Dorinfo, CityFillingItsWholeFieldIsWrittenWhole) {
  auto r = dropfiles_test::RemoteAnsiCaller();
  r.user.city = std::string(31, 'X');
  EXPECT_EQ(LinesOf(BuildDorinfo(r.call, r.host, r.settings, r.user, false))[8],
            std::string(31, 'X'));
}

TEST(Dorinfo, FileNameCarriesTheNodeText) {
  hgears::HostConfig host;
  host.nodeText = "1";
  EXPECT_EQ(hgears::DorinfoFileName(host), "DORINFO1.DEF");
  host.nodeText = "12";
  EXPECT_EQ(hgears::DorinfoFileName(host), "DORINFO12.DEF");
}

}  // namespace
