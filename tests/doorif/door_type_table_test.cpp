// The door-type table and what is derived from it: the help screen, a fixed
// PC screen sysops know, stays byte for byte as it always was, and the titles
// the inspector gives hgears's own formats read their shapes from the layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "doorif/dropfiles/door_types.h"
#include "doorif/dropfiles/drop_formats.h"
#include "doorif/flow/main_flow.h"
#include "doorif/inspect/file_decoder.h"

namespace {

TEST(DoorTypeTable, TheHelpScreenRowsAreTheFixedScreen) {
  const std::vector<std::string> expected = {
      "             12 - PCBoard 12.X  (PCBOARD.SYS, PCBOARD.DAT, USERS)",
      "             14 - PCBoard 14.X  (PCBOARD.SYS, PCBOARD.DAT, USERS)",
      "         BBSDEV - 2026 door kits                     (BBSDEV.DRP)",
      "         DOOR32 - 32-bit and Linux doors             (DOOR32.SYS)",
      "           DRWY - DOORWAY by Tobiah Crennick           (DOOR.SYS)",
      "            GAP - GAP Communications                   (DOOR.SYS)",
      "        GENERIC - CKIT doors                        (GENERIC.SYS)",
      "       /OUT:xxx - Log out door #xxx when exiting a door",
      "             OO - Operation Overkill II              (BBSINFO.OO)",
      "       QBBSGATE - Batch file for QuickBBS as a door (GT-QBBS.BAT)",
      "             RA - RemoteAccess v1.00  (DORINFOx.DEF/EXITINFO.BBS)",
      "           RBBS - RBBS                             (DORINFOx.DEF)",
      "           QBBS - QuickBBS                         (DORINFOx.DEF)",
      "             SF - SpitFire                          (SFDOORS.DAT)",
      "             UI - Milton Gameworks                 (USERINFO.TXT)",
      "             WC - Wildcat!                         (CALLINFO.BBS)",
      "           WWIV - WWIV by Ansel Rook                  (CHAIN.TXT)",
      "       WWIVGATE - Batch file for WWIV as a door     (GT-WWIV.BAT)",
  };
  EXPECT_EQ(hgears::HelpScreenRows(), expected);
}

// A door type added to the table without a row on the screen would start
// doors but be missing from the list a sysop is shown.
TEST(DoorTypeTable, EveryDoorTypeIsOnTheHelpScreenOnce) {
  const std::vector<std::string> rows = hgears::HelpScreenRows();
  for (const hgears::DoorType& type : hgears::DoorTypes()) {
    const std::string keyword = " " + std::string(type.keyword) + " - ";
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                            [&keyword](const std::string& row) { return row.find(keyword) != std::string::npos; }),
              1)
        << type.keyword;
  }
  EXPECT_EQ(rows.size(), hgears::DoorTypes().size() + 1);  // and the logout row
}

TEST(DoorTypeTable, FormatTitlesGiveTheLayoutsShapes) {
  std::multiset<std::string> titles;
  for (const hgears::DropFormat& format : hgears::DropFormats()) titles.insert(format.title);
  const std::multiset<std::string> expected = {
      "DOOR.SYS, GAP layout (31 lines)",
      "DOOR.SYS, DOORWAY layout (6 lines)",
      "DOOR.SYS as other boards write it (52 lines)",
      "DORINFOn.DEF (12 lines)",
      "DORINFOn.DEF with a 13th line",
      "EXITINFO.BBS, RemoteAccess (one 1493-byte record)",
      "EXITINFO.BBS, early QuickBBS form (one 452-byte record)",
      "EXITINFO.BBS, QuickBBS 2.75 (one 902-byte record)",
      "EXITINFO.BBS, RemoteAccess 2.x (one 2363-byte record)",
      "CALLINFO.BBS, Wildcat! (36 lines)",
      "USERINFO.TXT (5 lines)",
      "GENERIC.SYS, CKIT (3 lines)",
      "BBSDEV.DRP, version 1.0 (19 lines)",
      "BBSINFO.OO, Operation Overkill II (4 lines)",
      "CHAIN.TXT, WWIV (30 lines)",
      "CHAIN.TXT, WWIV 5 (37 lines)",
      "SFDOORS.DAT, SpitFire (28 lines)",
      "SFDOORS.DAT, the longer forms (29 to 39 lines)",
      "DOOR32.SYS (11 lines)",
      "GT-WWIV.BAT, the gateway to WWIV (1 line)",
      "GT-QBBS.BAT, the gateway to QuickBBS (1 line)",
      "PCBOARD.SYS, PCBoard 12 (one 128-byte record)",
      "PCBOARD.SYS, PCBoard 14 (one 128-byte record)",
      "USERS, PCBoard 12 (two 256-byte records)",
      "USERS, PCBoard 14 (two 400-byte records)",
      "PCBOARD.DAT, PCBoard 12 (136 lines)",
      "PCBOARD.DAT, PCBoard 14 (152 lines)",
  };
  EXPECT_EQ(titles, expected);
}

// Every file a door type writes is a format the inspector knows by its name.
TEST(DoorTypeTable, EveryFileWrittenIsARecognisedFormat) {
  for (const hgears::DoorType& type : hgears::DoorTypes()) {
    for (const hgears::DoorFile& file : type.files) {
      const auto formats = hgears::DropFormats();
      EXPECT_TRUE(std::any_of(formats.begin(), formats.end(), [&file](const hgears::DropFormat& format) {
        return format.writtenByHgears && format.title == file.format.title;
      })) << type.keyword << " " << file.format.fileName;
    }
  }
}

}  // namespace

namespace {

// The table lists PCBoard 14 before 12; a USERS that both versions' sizes fit
// equally (656 bytes: 144 from 512, 144 from 800) is read as 12's, as before.
TEST(DoorTypeTable, AUsersOfNoKnownVersionBetweenTheTwoSizesReadsAsTwelve) {
  const std::string bytes(656, ' ');
  const hgears::DropFormat* format = hgears::inspect::RecogniseDropFile("USERS", bytes, {});
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(format->title, "USERS, PCBoard 12 (two 256-byte records)");
}

}  // namespace
