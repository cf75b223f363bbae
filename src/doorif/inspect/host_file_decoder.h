#pragma once
// The host's own files, read as the programs read them: USER.CTL (a row a
// record), hgears.cnf (the settings layout), hgears.ndx, GTUSER.BBS (the
// caller file's words), GT.CNF (its keys), GTDDIR.BBS (a door a line), the
// door timer hgeardor.tim (with the notes of a logout stopped half-way) and
// the door log hgeardor.log (a row a record, torn ones flagged). A host file is known by its name alone: USER.CTL is
// never taken for a drop file of its shape.

#include <optional>
#include <string_view>

#include "doorif/inspect/file_report.h"

namespace hgears::inspect {

// A name the host's files go by, in any letter case.
bool IsHostFileName(std::string_view name);
// Files that may be larger than any drop file: the user base, the door log.
bool IsLargeHostFile(std::string_view name);

// The report of a host file, nullopt for a name that is none.
std::optional<FileReport> InspectHostFile(std::string_view name, std::string_view bytes);

}  // namespace hgears::inspect
