#pragma once
// Loading and saving hgears.cnf in the host directory (its record and codec
// are the board's: board/settings_record.h).

namespace hgears {

struct Run;

// Loads run.settings from hgears.cnf, creating a new file with the defaults when
// it is missing or shorter than one record (a short one is first kept as
// hgears.cnf.bak). A file that is there but cannot be read is the I/O-error
// stop, and nothing is written.
void LoadSettings(Run& run);
// Prints "Saving settings into ..." at column 7, row 22 and writes the record.
void SaveSettings(Run& run);

}  // namespace hgears
