#include "common/screen_ops.h"
#include "common/text_rules.h"
#include "doorif/flow/main_flow.h"
#include "doorif/run.h"
#include "platform/run_ended.h"

namespace hgears {

void ShowHelp(Run& run) {
  static constexpr const char* kRows[] = {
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
  auto& console = run.Console();
  common::ClearBox(run.Display(), 1, 8, 79, 25, 7, 0);
  console.GotoXY(1, 8);
  console.TextColor(7);
  console.MarkFatalMessage();
  for (const char* row : kRows) console.WriteLine(row);
  // The list alone leaves the sysop to find the typing error; the parameter
  // as given comes from a batch file, so its control bytes go out as blanks.
  const std::string given = run.arguments.empty() ? std::string() : common::BlankControls(run.arguments[0]);
  console.WriteLine("HGEARS: \"" + given + "\" is not one of the door types above.");
  throw platform::RunEnded{1};
}

}  // namespace hgears
