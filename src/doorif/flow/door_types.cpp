#include "doorif/flow/door_types.h"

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
      {"14", "PCBoard v14.x", {}},
      {"12", "PCBoard v12.1", {}},
      {"OO", "Operation Overkill II", {}},
      {"WWIVGATE", "Gateway to WWIV", {}},
      {"QBBSGATE", "Gateway to QuickBBS", {}},
      {"GENERIC", "CKIT GENERIC.SYS", {}},
      {"RA", "RemoteAccess v1.00", {}},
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
