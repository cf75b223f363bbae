#pragma once
// Why a door does or does not see the caller: the lookup a door start would
// make in a host directory, told step by step from the host's files and by
// the programs' own rules, and nothing written. The caller comes from the
// first line of GTUSER.BBS; the record the name index points at is tried
// first; otherwise USER.CTL is scanned, where a record holding the whole
// name wins wherever it lies, and only without one the first holding the
// name as whole words of a longer one (at word edges) serves.

#include <optional>
#include <string_view>

#include "doorif/inspect/file_report.h"

namespace hgears::inspect {

// `nameIndex` is hgears.ndx's bytes, nullopt when there is none.
// `userBase` is USER.CTL's bytes where the door start opens it, nullopt when
// it cannot be read there; `whereNote`, when not empty, says where that is
// (a user base GT.CNF places elsewhere) and why, and `missingNote` why it
// cannot be read.
FileReport ExplainLookup(std::string_view callerFile, std::optional<std::string_view> userBase,
                         std::optional<std::string_view> nameIndex, std::string_view whereNote = {},
                         std::string_view missingNote = {});

}  // namespace hgears::inspect
