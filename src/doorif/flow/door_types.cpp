#include "doorif/flow/door_types.h"

#include "doorif/dropfiles/dorinfo.h"
#include "doorif/dropfiles/exitinfo.h"
#include "doorif/dropfiles/pcboard12.h"
#include "doorif/dropfiles/pcboard14.h"

namespace hgears {

// Every door type the host can ask for, compared in this order. Each row's
// writers run in the order listed; the door timer follows them.
const std::vector<DoorType>& DoorTypes() {
  static const std::vector<DoorType> kDoorTypes = {
      {"GAP", "GAP Communications", {}},
      {"QBBS", "QuickBBS", {}},
      {"RBBS", "RBBS", {}},
      {"UI", "Milton Gameworks", {}},
      {"WC", "Wildcat!", {}},
      {"DRWY", "DOORWAY", {}},
      {"14", "PCBoard v14.x", {WritePcboard14}},
      {"12", "PCBoard v12.1", {WritePcboard12}},
      {"OO", "Operation Overkill II", {}},
      {"WWIVGATE", "Gateway to WWIV", {}},
      {"QBBSGATE", "Gateway to QuickBBS", {}},
      {"GENERIC", "CKIT GENERIC.SYS", {}},
      {"RA", "RemoteAccess v1.00", {[](Run& run) { WriteDorinfo(run, true); }, WriteExitinfo}},
      {"SF", "SpitFire", {}},
      {"WWIV", "WWIV", {}},
  };
  return kDoorTypes;
}

const DoorType* FindDoorType(std::string_view doorType) {
  for (const auto& row : DoorTypes()) {
    if (row.keyword == doorType) return &row;
  }
  return nullptr;
}

}  // namespace hgears
