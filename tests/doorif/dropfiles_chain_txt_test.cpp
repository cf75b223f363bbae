/*
 * Checks the 30 lines of CHAIN.TXT that BuildChainTxt makes from the call, host, settings and user
 * records. Two tests compare the complete text for a remote and a local caller, and the rest alter
 * single fields and read lines by an index counted from 0. Names such as line16 count from 1, so
 * line16 is compared with lines[15].
 */
#include <gtest/gtest.h>

#include "doorif/dropfiles/chain_txt.h"
#include "dropfiles_records.h"

namespace {

using dropfiles_test::Crlf;
using dropfiles_test::LinesOf;
using hgears::BuildChainTxt;

TEST(ChainTxt, RemoteAnsiCaller) {
  auto r = dropfiles_test::RemoteAnsiCaller();
  EXPECT_EQ(BuildChainTxt(r.call, r.host, r.settings, r.user),
            Crlf({"2", "JOHN DOE", "JOHN DOE", "", "20", "M", "100", "12/20/91", "80", "24", "50",
                  "0", "0", "1", "1", "2700", "C:\\GT\\", "C:\\GT\\", "SYSOP.LOG", "2400", "2",
                  "The Hatch", "Ada Byron", "50400", "600", "120", "7", "900", "31", "8N1"}));
}

TEST(ChainTxt, LocalCaller) {
  auto r = dropfiles_test::LocalCaller();
  EXPECT_EQ(BuildChainTxt(r.call, r.host, r.settings, r.user),
            Crlf({"2", "SYSOP", "SYSOP", "", "20", "M", "100", "12/20/91", "80", "24", "50", "0",
                  "0", "0", "0", "3600", "C:\\GT\\", "C:\\GT\\", "SYSOP.LOG", "KB", "2",
                  "The Hatch", "Ada Byron", "32700", "0", "120", "7", "900", "31", "8N1"}));
}

// Minutes are multiplied by 60, which soon leaves 16 bits: 546 gives 32760, but 547 gives 32820,
// above the signed limit of 32767. Minute 1439 gives 86340, too large even for an unsigned 16-bit
// number, and -1420 must keep its sign as -85200.
TEST(ChainTxt, SecondsAreFormedInThirtyTwoBits) {
  struct Case {
    std::int16_t minutesLeft, logonMinute, minutesUsed;
    const char *line16, *line24, *line25;
  };
  const Case cases[] = {
      {546, 0, 0, "32760", "0", "0"},
      {547, 0, 0, "32820", "0", "0"},
      {999, 1439, 1439, "59940", "86340", "86340"},
      {600, 1439, -1420, "36000", "86340", "-85200"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.minutesLeft);
    auto r = dropfiles_test::RemoteAnsiCaller();
    r.call.minutesLeft = c.minutesLeft;
    r.call.logonMinute = c.logonMinute;
    r.call.minutesUsed = c.minutesUsed;
    auto lines = LinesOf(BuildChainTxt(r.call, r.host, r.settings, r.user));
    ASSERT_EQ(lines.size(), 30u);
    EXPECT_EQ(lines[15], c.line16);
    EXPECT_EQ(lines[23], c.line24);
    EXPECT_EQ(lines[24], c.line25);
  }
}

TEST(ChainTxt, SysopTestIsCaseSensitive) {
  struct Case {
    const char* callerName;
    const char* line12;
  };
  const Case cases[] = {{"Ada Byron", "1"}, {"ADA BYRON", "0"}, {"Ada  Byron", "0"},
                        {"Ada", "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.callerName);
    auto r = dropfiles_test::RemoteAnsiCaller();
    r.call.callerName = c.callerName;
    EXPECT_EQ(LinesOf(BuildChainTxt(r.call, r.host, r.settings, r.user))[11], c.line12);
  }
}

TEST(ChainTxt, EmptyBoardAndSysopNames) {
  auto r = dropfiles_test::RemoteAnsiCaller();
  r.settings.boardName = "";
  r.settings.sysopFirstName = "";
  r.settings.sysopLastName = "";
  r.call.callerBaud = 38400;
  auto lines = LinesOf(BuildChainTxt(r.call, r.host, r.settings, r.user));
  ASSERT_EQ(lines.size(), 30u);
  EXPECT_EQ(lines[11], "0");
  EXPECT_EQ(lines[19], "38400");
  EXPECT_EQ(lines[21], "");
  // The blank that joins first and last name is written even when both are empty.
  EXPECT_EQ(lines[22], " ");
}

}  // namespace
