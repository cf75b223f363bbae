#pragma once
// Every drop-file format, by the name doors look for it under: hgears's own
// layouts and the forms other boards write (the 52-line DOOR.SYS, the 13-line
// DORINFOn.DEF, DOOR32.SYS with any comm type). The inspector finds a file's
// format here and decodes it with the very layout its writer walks.

#include <cstddef>
#include <span>
#include <string_view>

#include "doorif/dropfiles/layout.h"

namespace hgears {

struct DropFormat {
  std::string_view fileName;  // as DOS spells it; "DORINFOn.DEF" stands for any node
  std::string_view title;     // which layout: "DOOR.SYS, GAP layout (31 lines)"
  const layout::TextLayout* text = nullptr;
  const layout::RecordLayout* record = nullptr;
  std::size_t records = 1;  // records in the file (USERS holds the sysop's and the caller's)
  bool writtenByHgears = true;
  int pcboardVersion = 0;  // 12 or 14 for PCBoard's files, whose names both versions share

  // Lines of a text layout; bytes of a record file.
  std::size_t LineCount() const;
  // The fewest lines a file of a text layout may have: all of them, or those
  // before its optional lines.
  std::size_t FewestLines() const;
  std::size_t FileSize() const;
};

std::span<const DropFormat> DropFormats();

// The file name a format is looked for under, in any letter case: DORINFOn.DEF
// stands for DORINFO, then a node of letters or digits, then .DEF.
bool IsFileNameOf(const DropFormat& format, std::string_view name);

}  // namespace hgears
