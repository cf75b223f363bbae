#pragma once
// Why a path text names no file that can be read, in the words of the
// runtime error's explanation line, for the messages that stop a run at a
// missing file ("Cannot access ..."): the sysop learns which host path was
// tried and what is wrong with it.

#include <optional>
#include <string>
#include <string_view>

#include "platform/host/file_system.h"
#include "platform/host/run_ended.h"

namespace platform {

// One console line for a text that FileExists refuses:
//   "  file not found: /srv/gt/gt.cnf"
//   "  path not found: /srv/gtx/gt.cnf (no directory /srv/gtx)"
//   "  path not found: /srv/gt/gt.cnf (/srv/gt is not a directory)"
//   "  access denied (Permission denied): /srv/gt/gt.cnf"
//   "  access denied: /srv/gt/gt.cnf (a directory)"
// and for a DOS path whose drive leads nowhere the drive's own sentence
// ("Drive D: is not mapped; set HGEARS_DRIVE_D to its host directory.").
// nullopt when the text does name a regular file.
std::optional<std::string> NoFileReason(const FileSystem& files, std::string_view pathText);

// What the host shows of the cause of a runtime error, to follow its
// explanation line: for a path not found, the directory on the way that is
// missing (" (no directory /srv/doors/HELLO)") or is no directory; for access
// denied by the permissions, the user and group the run is, and the directory
// it may not write in when that is why a file could not be made. Empty when
// there is nothing to add.
std::string FailureCause(const IoFailure& failure);

}  // namespace platform
