// USERINFO.TXT, GENERIC.SYS, BBSINFO.OO and the gateway batch files.
#include <gtest/gtest.h>

#include "doorif/dropfiles/bbsinfo_oo.h"
#include "doorif/dropfiles/gateway_batch.h"
#include "doorif/dropfiles/generic_sys.h"
#include "doorif/dropfiles/userinfo.h"
#include "dropfiles_records.h"

namespace {

using dropfiles_test::Crlf;
using dropfiles_test::LinesOf;

// The fourth line is minutesLeft in seconds: 45 * 60 = 2700 and 60 * 60 = 3600. The local caller
// gets LOCAL as the last line although its host record still holds port text "2".
TEST(Userinfo, RemoteAndLocalCallers) {
  auto remote = dropfiles_test::RemoteAnsiCaller();
  EXPECT_EQ(hgears::BuildUserinfo(remote.call, remote.host),
            Crlf({"JOHN DOE", "2400", "8", "2700", "2"}));
  auto local = dropfiles_test::LocalCaller();
  EXPECT_EQ(hgears::BuildUserinfo(local.call, local.host),
            Crlf({"SYSOP", "0", "8", "3600", "LOCAL"}));
}

// 1200 * 60 = 72000 does not fit in 16 bits, and 38400 does not fit in a signed 16-bit value, so
// neither may pass through one on its way to the text.
TEST(Userinfo, SecondsAndSpeedDoNotWrap) {
  auto r = dropfiles_test::RemoteAnsiCaller();
  r.call.minutesLeft = 1200;
  r.call.callerBaud = 38400;
  EXPECT_EQ(hgears::BuildUserinfo(r.call, r.host), Crlf({"JOHN DOE", "38400", "8", "72000", "2"}));
}

TEST(GenericSys, RemoteAndLocalCallers) {
  auto remote = dropfiles_test::RemoteAnsiCaller();
  remote.host.portText = "1";
  EXPECT_EQ(hgears::BuildGenericSys(remote.call, remote.host, remote.settings),
            Crlf({"Ada", "COM1:", "45"}));
  // LocalCaller keeps port text "2", so COM0: shows that a local call overrides the configured
  // port.
  auto local = dropfiles_test::LocalCaller();
  EXPECT_EQ(hgears::BuildGenericSys(local.call, local.host, local.settings),
            Crlf({"Ada", "COM0:", "60"}));
}

// An empty name still takes up its line; dropping it would move the port and the minutes up by
// one.
TEST(GenericSys, EmptySysopFirstNameKeepsThreeLines) {
  auto r = dropfiles_test::RemoteAnsiCaller();
  r.settings.sysopFirstName = "";
  EXPECT_EQ(hgears::BuildGenericSys(r.call, r.host, r.settings), Crlf({"", "COM2:", "45"}));
}

TEST(BbsinfoOo, RemoteAndLocalCallers) {
  auto remote = dropfiles_test::RemoteAnsiCaller();
  EXPECT_EQ(hgears::BuildBbsinfoOo(remote.call, remote.host),
            Crlf({"JOHN DOE", "2", "2400", "45"}));
  auto local = dropfiles_test::LocalCaller();
  EXPECT_EQ(hgears::BuildBbsinfoOo(local.call, local.host), Crlf({"SYSOP", "0", "0", "60"}));
}

// The port text of a remote caller is copied as it stands, with no default put in for an empty
// one.
TEST(BbsinfoOo, EmptyPortTextGivesAnEmptySecondLine) {
  auto r = dropfiles_test::RemoteAnsiCaller();
  r.host.portText = "";
  EXPECT_EQ(hgears::BuildBbsinfoOo(r.call, r.host), Crlf({"JOHN DOE", "", "2400", "45"}));
}

// Speed 0 marks a local call: the QuickBBS line then has -L in place of both -B and -T, while the
// WWIV line keeps /B0. The last case shows that 65535 stays unsigned and that negative minutes
// keep their sign, as in -T-2.
TEST(GatewayBatch, OneLineForEachCaller) {
  struct Case {
    std::uint16_t baud;
    std::int16_t minutesLeft;
    const char* wwiv;
    const char* qbbs;
  };
  const Case cases[] = {
      {0, 60, "BBS /B0 /O /H", "QUICKBBS -L"},
      {2400, 45, "BBS /B2400 /O /H", "QUICKBBS -B2400 -T45"},
      {9600, 45, "BBS /B9600 /O /H", "QUICKBBS -B9600 -T45"},
      {38400, 700, "BBS /B38400 /O /H", "QUICKBBS -B38400 -T700"},
      {65535, -2, "BBS /B65535 /O /H", "QUICKBBS -B65535 -T-2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.baud);
    // Only these two fields are set, as both batch lines are built from the call alone.
    hgears::CallState call;
    call.callerBaud = c.baud;
    call.minutesLeft = c.minutesLeft;
    EXPECT_EQ(hgears::BuildWwivGateBatch(call), Crlf({c.wwiv}));
    EXPECT_EQ(hgears::BuildQbbsGateBatch(call), Crlf({c.qbbs}));
  }
}

}  // namespace
