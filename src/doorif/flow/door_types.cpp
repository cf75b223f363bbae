/*
 * Maps the keyword given on the command line to a title and to the functions that write that
 * door's files. ParseCommandLine looks the upper-cased keyword up for its title, WriteDropFiles
 * looks it up again for the row to write, and CommandLineHelp lists the whole table.
 */
#include "doorif/flow/door_types.h"

#include "doorif/dropfiles/bbsdev_drp.h"
#include "doorif/dropfiles/bbsinfo_oo.h"
#include "doorif/dropfiles/callinfo.h"
#include "doorif/dropfiles/chain_txt.h"
#include "doorif/dropfiles/door32_sys.h"
#include "doorif/dropfiles/door_sys.h"
#include "doorif/dropfiles/dorinfo.h"
#include "doorif/dropfiles/exitinfo.h"
#include "doorif/dropfiles/gateway_batch.h"
#include "doorif/dropfiles/generic_sys.h"
#include "doorif/dropfiles/pcboard12.h"
#include "doorif/dropfiles/pcboard14.h"
#include "doorif/dropfiles/sfdoors_dat.h"
#include "doorif/dropfiles/userinfo.h"

namespace hgears {

// Every door type the host can ask for, compared in this order. Each row's
// writers run in the order listed; the door timer follows them.
const std::vector<DoorType>& DoorTypes() {
  // Built at the first call and kept until exit, so pointers to its rows stay valid. The lambdas
  // fix WriteDorinfo's second argument, and they capture nothing because DropFileWriter is a plain
  // function pointer.
  static const std::vector<DoorType> kDoorTypes = {
      {"GAP", "GAP Communications", {WriteDoorSysGap}},
      {"QBBS", "QuickBBS", {[](Run& run) { WriteDorinfo(run, false); }}},
      {"RBBS", "RBBS", {[](Run& run) { WriteDorinfo(run, false); }}},
      {"UI", "Milton Gameworks", {WriteUserinfo}},
      {"WC", "Wildcat!", {WriteCallinfo}},
      {"DRWY", "DOORWAY", {WriteDoorSysDoorway}},
      {"14", "PCBoard v14.x", {WritePcboard14}},
      {"12", "PCBoard v12.1", {WritePcboard12}},
      {"OO", "Operation Overkill II", {WriteBbsinfoOo}},
      {"WWIVGATE", "Gateway to WWIV", {WriteWwivGateBatch}},
      {"QBBSGATE", "Gateway to QuickBBS", {WriteQbbsGateBatch}},
      {"GENERIC", "CKIT GENERIC.SYS", {WriteGenericSys}},
      {"RA", "RemoteAccess v1.00", {[](Run& run) { WriteDorinfo(run, true); }, WriteExitinfo}},
      {"SF", "SpitFire", {WriteSfdoorsDat}},
      {"WWIV", "WWIV", {WriteChainTxt}},
      {"DOOR32", "DOOR32 (32-bit doors)", {WriteDoor32Sys}},
      {"BBSDEV", "BBSDEV (2026 doors)", {WriteBbsdevDrp}},
  };
  return kDoorTypes;
}

// Case counts and the whole keyword must match: "gap" or "WWIVG" finds nothing. "/OUT:5" gives
// nullptr too, and ParseCommandLine then takes it as a logout.
const DoorType* FindDoorType(std::string_view doorType) {
  for (const auto& row : DoorTypes()) {
    if (row.keyword == doorType) return &row;
  }
  return nullptr;
}

}  // namespace hgears
