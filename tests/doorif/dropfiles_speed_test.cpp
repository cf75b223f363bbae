// A caller above 65535 baud: every text carries the whole speed, a 16-bit
// binary field holds 65535, and a fixed-width text field is cut as any text is.
#include <gtest/gtest.h>

#include <string>

#include "doorif/dropfiles/bbsinfo_oo.h"
#include "doorif/dropfiles/callinfo.h"
#include "doorif/dropfiles/chain_txt.h"
#include "doorif/dropfiles/door32_sys.h"
#include "doorif/dropfiles/door_sys.h"
#include "doorif/dropfiles/dorinfo.h"
#include "doorif/dropfiles/exitinfo.h"
#include "doorif/dropfiles/gateway_batch.h"
#include "doorif/dropfiles/pcboard12.h"
#include "doorif/dropfiles/pcboard14.h"
#include "doorif/dropfiles/userinfo.h"
#include "dropfiles_records.h"
#include "support/fixed_clock.h"

namespace {

using dropfiles_test::LineOf;

// Both speeds exceed 65535, and they differ, so a line that carries the wrong one is noticed; the
// shared caller has 2400 for both.
dropfiles_test::Records FastCaller() {
  auto r = dropfiles_test::RemoteAnsiCaller();
  r.call.callerBaud = 115200;
  r.call.portBaud = 230400;
  return r;
}

// LineOf splits the whole text before picking a line, so these checks also fail on a bare CR or LF
// or on a last line without its CR LF.
TEST(FastCaller, TextLinesCarryTheWholeSpeed) {
  const auto r = FastCaller();
  const std::string gap = hgears::BuildDoorSysGap(r.call, r.host, r.settings, r.user);
  EXPECT_EQ(LineOf(gap, 2), "230400");
  EXPECT_EQ(LineOf(gap, 5), "115200");
  EXPECT_EQ(LineOf(hgears::BuildDoorSysDoorway(r.call, r.host, r.settings), 3), "115200");
  EXPECT_EQ(LineOf(hgears::BuildDorinfo(r.call, r.host, r.settings, r.user, false), 5), "115200 BAUD,N,8,1");
  const std::string callinfo = hgears::BuildCallinfo(r.call, r.host, r.settings, r.user);
  EXPECT_EQ(LineOf(callinfo, 2), "4");
  EXPECT_EQ(LineOf(callinfo, 31), "115200");
  EXPECT_EQ(LineOf(callinfo, 33), "MNP/ARQ Connection");
  EXPECT_EQ(LineOf(hgears::BuildChainTxt(r.call, r.host, r.settings, r.user), 20), "115200");
  EXPECT_EQ(LineOf(hgears::BuildUserinfo(r.call, r.host), 2), "115200");
  EXPECT_EQ(LineOf(hgears::BuildBbsinfoOo(r.call, r.host), 3), "115200");
  EXPECT_EQ(LineOf(hgears::BuildDoor32Sys(r.call, r.host, r.settings, std::nullopt), 3), "115200");
  EXPECT_EQ(hgears::BuildWwivGateBatch(r.call), "BBS /B115200 /O /H\r\n");
  EXPECT_EQ(hgears::BuildQbbsGateBatch(r.call), "QUICKBBS -B115200 -T45\r\n");
  const std::string dat14 = hgears::BuildPcboard14Dat(r.call, r.host, r.settings, "C:\\DOOR\\");
  EXPECT_EQ(LineOf(dat14, 53), "115200");
  EXPECT_EQ(LineOf(dat14, 88), "0");
  EXPECT_EQ(LineOf(hgears::BuildPcboard12Dat(r.call, r.host, r.settings, "C:\\DOOR\\"), 45), "115200");
}

// A number too large for a binary word is held at the word's maximum, while a number written as
// text loses its last digits instead.
TEST(FastCaller, BinaryFieldsHoldWhatTheirWidthAllows) {
  const auto r = FastCaller();
  const std::string exitinfo = hgears::BuildExitinfo(r.call, r.user, r.settings, platform::DateTime{});
  EXPECT_EQ(exitinfo.substr(0, 2), "\xFF\xFF");  // a word: 65535, not 49664
  EXPECT_EQ(exitinfo[1182], '\x01');
  // Fixed-width texts are cut to their field like any other text.
  EXPECT_EQ(hgears::BuildPcboard12Sys(r.call, r.user, r.settings, platform::DateTime{}).substr(10, 4), "1152");
  const std::string sys14 = hgears::BuildPcboard14Sys(r.call, r.user, r.host, r.settings);
  // Two five-character fields side by side: 115200 is cut to "11520" and 230400 to "23040". The
  // cut values still look like plausible speeds, so the fields cannot be relied on for the real
  // speed of such a caller.
  EXPECT_EQ(sys14.substr(13, 10), "1152023040");
  EXPECT_EQ(sys14.substr(9, 2), "-1");

  // Tests both sides of the limit. 65535 is the largest value that fits and is stored unchanged.
  auto atTheEdge = FastCaller();
  atTheEdge.call.callerBaud = 65535;
  EXPECT_EQ(hgears::BuildExitinfo(atTheEdge.call, atTheEdge.user, atTheEdge.settings, platform::DateTime{})
                .substr(0, 2),
            "\xFF\xFF");
  // 65536 is the first value that does not fit. Keeping only its low 16 bits would store 0, which
  // reads as no speed at all, so the field must hold FF FF here too.
  atTheEdge.call.callerBaud = 65536;
  EXPECT_EQ(hgears::BuildExitinfo(atTheEdge.call, atTheEdge.user, atTheEdge.settings, platform::DateTime{})
                .substr(0, 2),
            "\xFF\xFF");
}

}  // namespace
