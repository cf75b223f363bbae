// Texts from the host's files holding control bytes: every text drop file
// keeps its lines (each such byte is a blank), the binary records keep the
// bytes as the host gave them, and ordinary texts come out unchanged.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "doorif/dropfiles/bbsinfo_oo.h"
#include "doorif/dropfiles/callinfo.h"
#include "doorif/dropfiles/chain_txt.h"
#include "doorif/dropfiles/door_sys.h"
#include "doorif/dropfiles/dorinfo.h"
#include "doorif/dropfiles/exitinfo.h"
#include "doorif/dropfiles/gateway_batch.h"
#include "doorif/dropfiles/generic_sys.h"
#include "doorif/dropfiles/pcboard12.h"
#include "doorif/dropfiles/pcboard14.h"
#include "doorif/dropfiles/sfdoors_dat.h"
#include "doorif/dropfiles/userinfo.h"
#include "dropfiles_records.h"
#include "support/fixed_clock.h"

namespace {

using dropfiles_test::Records;

// Every text the writers take from GTUSER.BBS, USER.CTL, the settings and
// GT.CNF, with a line end, an escape sequence, a bell, a NUL and DEL in it.
Records WithControlBytes() {
  const std::string forged = std::string("\r\n999\r\n\x1b[2J\x07\0\x7F", 14);
  Records r = dropfiles_test::RemoteAnsiCaller();
  for (std::string* text :
       {&r.call.firstName, &r.call.lastName, &r.call.callerName, &r.call.phoneText,
        &r.call.lastOnDate, &r.call.logonTime, &r.host.portText, &r.host.nodeText,
        &r.settings.boardName, &r.settings.sysopFirstName, &r.settings.sysopLastName})
    *text += forged;
  r.user.city = std::string(
                    "A\r\n1\0"
                    "2",
                    6) +
                std::string(25, '\0');  // an inner NUL, then the padding
  r.user.password = std::string("PW\r\n\x1b", 5) + std::string(16, '\0');
  r.user.lastOnTime = std::string("2\r\n", 3) + std::string(7, '\0');
  return r;
}

struct TextFile {
  const char* name;
  std::function<std::string(const Records&)> build;
};

std::vector<TextFile> TextFiles() {
  return {
      {"DOOR.SYS (GAP)",
       [](const Records& r) {
         return hgears::BuildDoorSysGap(r.call, r.host, r.settings, r.user);
       }},
      {"DOOR.SYS (DRWY)",
       [](const Records& r) { return hgears::BuildDoorSysDoorway(r.call, r.host, r.settings); }},
      {"DORINFO1.DEF",
       [](const Records& r) {
         return hgears::BuildDorinfo(r.call, r.host, r.settings, r.user, true);
       }},
      {"CALLINFO.BBS",
       [](const Records& r) { return hgears::BuildCallinfo(r.call, r.host, r.settings, r.user); }},
      {"USERINFO.TXT", [](const Records& r) { return hgears::BuildUserinfo(r.call, r.host); }},
      {"GENERIC.SYS",
       [](const Records& r) { return hgears::BuildGenericSys(r.call, r.host, r.settings); }},
      {"GT-WWIV.BAT", [](const Records& r) { return hgears::BuildWwivGateBatch(r.call); }},
      {"GT-QBBS.BAT", [](const Records& r) { return hgears::BuildQbbsGateBatch(r.call); }},
      {"SFDOORS.DAT",
       [](const Records& r) {
         testing_support::FixedClock clock;
         return hgears::BuildSfdoorsDat(r.call, r.host, r.settings, r.user, clock);
       }},
      {"CHAIN.TXT",
       [](const Records& r) { return hgears::BuildChainTxt(r.call, r.host, r.settings, r.user); }},
      {"BBSINFO.OO", [](const Records& r) { return hgears::BuildBbsinfoOo(r.call, r.host); }},
      {"PCBOARD.DAT (12)",
       [](const Records& r) {
         return hgears::BuildPcboard12Dat(r.call, r.host, r.settings, "C:\\DOORS\\\x1b\r\n");
       }},
      {"PCBOARD.DAT (14)",
       [](const Records& r) {
         return hgears::BuildPcboard14Dat(r.call, r.host, r.settings, "C:\\DOORS\\\x1b\r\n");
       }},
  };
}

// Whether the bytes hold a control byte other than the CR LF of a line end.
bool HasStrayControlByte(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      ++i;
    } else if (byte < 0x20 || byte == 0x7F) {
      return true;
    }
  }
  return false;
}

TEST(DropFileControlBytes, EveryTextFileKeepsItsLines) {
  const Records ordinary = dropfiles_test::RemoteAnsiCaller();
  const Records hostile = WithControlBytes();
  for (const auto& file : TextFiles()) {
    SCOPED_TRACE(file.name);
    const std::string bytes = file.build(hostile);
    EXPECT_EQ(dropfiles_test::LinesOf(bytes).size(),
              dropfiles_test::LinesOf(file.build(ordinary)).size());
    EXPECT_FALSE(HasStrayControlByte(bytes));
  }
}

TEST(DropFileControlBytes, LinesAreTheTextsWithBlanksForTheControlBytes) {
  const Records r = WithControlBytes();
  const std::string doorSys = hgears::BuildDoorSysGap(r.call, r.host, r.settings, r.user);
  EXPECT_EQ(dropfiles_test::LineOf(doorSys, 10), "JOHN DOE  999   [2J   ");
  EXPECT_EQ(dropfiles_test::LineOf(doorSys, 11),
            "A  1 2");  // the padding trimmed, the inner NUL a blank
  EXPECT_EQ(dropfiles_test::LineOf(doorSys, 14), "PW   ");
  EXPECT_EQ(dropfiles_test::LineOf(doorSys, 15), "50");  // the security level stays on its line
  const std::string callinfo = hgears::BuildCallinfo(r.call, r.host, r.settings, r.user);
  EXPECT_EQ(dropfiles_test::LineOf(callinfo, 18), "12/20/91  999   [2J    2  ");
}

// The binary layouts take the texts byte for byte (cut to their fields), as
// the host's own files hold them.
TEST(DropFileControlBytes, BinaryRecordsKeepTheHostsBytes) {
  const Records r = WithControlBytes();
  const std::string exitinfo =
      hgears::BuildExitinfo(r.call, r.user, r.settings, platform::DateTime{});
  EXPECT_EQ(exitinfo.substr(277, 8), std::string("\x06"
                                                 "A\r\n1\0"
                                                 "2\0",
                                                 8));  // length 6, then the city
  const std::string sys12 =
      hgears::BuildPcboard12Sys(r.call, r.user, r.settings, platform::DateTime{});
  EXPECT_EQ(sys12.substr(58, 5), "PW\r\n\x1b");
  const std::string users14 = hgears::BuildPcboard14Users(r.call, r.user, r.settings);
  EXPECT_EQ(users14.substr(400, 10), "JOHN DOE\r\n");
}

}  // namespace
