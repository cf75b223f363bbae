#pragma once
// The door-type table, the one place that says what a door type is: its
// keyword, its titles and the drop files it writes, each with its file name,
// its layout and the function that forms its bytes. The door start writes a
// row's files from here; the help screen and `--help` list the rows; the
// inspector reads hgears's own formats from the rows' files (beside the forms
// other boards write, in drop_formats).

#include <string>
#include <string_view>
#include <vector>

#include "doorif/dropfiles/drop_formats.h"
#include "platform/host/file_system.h"

namespace hgears {

struct Run;

// One file a door type writes.
struct DoorFile {
  DropFormat format;                  // its name, title and layout
  std::string (*bytes)(Run& run);     // the file's bytes for the call
  // Who may read it: as the file it replaces, or only the running user (a
  // file a door reads that other users of the board must not).
  platform::FileSystem::Access access = platform::FileSystem::Access::kAsReplaced;
};

struct DoorType {
  std::string_view keyword;
  std::string_view title;        // in the status box, the door log and --help
  std::string_view screenTitle;  // on the help screen, when it differs from title
  std::vector<DoorFile> files;   // written in this order

  std::string_view ScreenTitle() const { return screenTitle.empty() ? title : screenTitle; }
};

// The rows in the order --help lists them.
const std::vector<DoorType>& DoorTypes();
// The row whose keyword equals `doorType` exactly, or nullptr.
const DoorType* FindDoorType(std::string_view doorType);

// Writes one file anew in the door directory, under its name on this node
// (DORINFOn.DEF as DORINFO1.DEF on node 1); a failure is the I/O-error stop.
void WriteDoorFile(Run& run, const DoorFile& file);
// Every file of the row, in its order: a failure stops there, leaving the
// files before it complete and those after it as they were.
void WriteDoorFiles(Run& run, const DoorType& row);

}  // namespace hgears
