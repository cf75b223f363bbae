#pragma once
// The door-type table, in one place: keyword -> title -> drop-file writer(s).

#include <string_view>
#include <vector>

namespace hgears {

struct Run;

using DropFileWriter = void (*)(Run& run);

struct DoorType {
  std::string_view keyword;
  std::string_view title;
  std::vector<DropFileWriter> writers;  // called in this order
};

// The rows in the order they are compared.
const std::vector<DoorType>& DoorTypes();
// The first row whose keyword equals `doorType` exactly, or nullptr.
const DoorType* FindDoorType(std::string_view doorType);

}  // namespace hgears
