#pragma once
// Reading a drop file or a bulletin: its format found by its name first,
// then by its size or line count, and its bytes decoded through the same
// layout table its writer walks.

#include <string_view>

#include "doorif/dropfiles/drop_formats.h"
#include "doorif/inspect/file_report.h"

namespace hgears::inspect {

// What the files around one tell of its format: the PCBoard version (12 or
// 14) that the PCBOARD.DAT or USERS beside a PCBOARD.SYS is in; 0 when none says.
struct Neighbours {
  int pcboardVersion = 0;
};

// The PCBoard version a PCBOARD.DAT's first line names, 0 for none.
int PcboardDatVersion(std::string_view bytes);

// A bulletin's name: the bulletin number, with or without ".CBS".
bool IsBulletinName(std::string_view name);
// A name some drop-file format is looked for under.
bool IsDropFileName(std::string_view name);

// The format of a file: among those of its name, the one its size or line
// count fits best; for a name no door looks for, the one whose size or line
// count it has exactly (`byName` false then). nullptr when none fits.
const DropFormat* RecogniseDropFile(std::string_view name, std::string_view bytes,
                                    const Neighbours& neighbours, bool* byName = nullptr);

// The rows and findings of the bytes read as the format.
FileReport InspectAs(const DropFormat& format, std::string_view bytes);

// A bulletin, a drop file, or the error that says why the bytes are neither.
FileReport InspectFile(std::string_view name, std::string_view bytes, const Neighbours& neighbours);

}  // namespace hgears::inspect
