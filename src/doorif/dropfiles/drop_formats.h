#pragma once
// Every drop-file format, by the name doors look for it under: hgears's own,
// taken from the files of the door-type table (door_types.h), and the forms
// other boards write that no door type of ours does (the 52-line DOOR.SYS,
// the 13-line DORINFOn.DEF, the other EXITINFO.BBS, SFDOORS.DAT and CHAIN.TXT
// families). The inspector finds a file's format here and decodes it with the
// very layout its writer walks; a title's line count or record size is read
// from that layout, never written out by hand.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "board/layout/layout.h"
#include "board/records/host_config.h"

namespace hgears {

struct DropFormat {
  std::string_view fileName;  // as DOS spells it; "DORINFOn.DEF" stands for any node
  std::string title;          // which layout, and its shape: "DOOR.SYS, GAP layout (31 lines)"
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

// A format of hgears's own; the title is `what` followed by the layout's
// shape: "(12 lines)", "(1 line)", "(29 to 39 lines)", "(one 1493-byte
// record)", "(two 256-byte records)".
DropFormat TextFormat(std::string_view fileName, std::string_view what, const layout::TextLayout& layout,
                      int pcboardVersion = 0);
DropFormat RecordFormat(std::string_view fileName, std::string_view what, const layout::RecordLayout& layout,
                        std::size_t records = 1, int pcboardVersion = 0);

// hgears's own formats (each once, PCBoard 12's before 14's), then the other
// boards' forms; of two that fit a file equally, the first is taken.
std::span<const DropFormat> DropFormats();

// The PCBoard version whose own file of that name has exactly `size` bytes, or 0.
int PcboardVersionOfSize(std::string_view fileName, std::size_t size);
// The record size of PCBoard `version`'s own file of that name, or 0.
std::size_t PcboardRecordSize(std::string_view fileName, int version);

// The file name a format is looked for under, in any letter case: DORINFOn.DEF
// stands for DORINFO, then a node of letters or digits, then .DEF.
bool IsFileNameOf(const DropFormat& format, std::string_view name);
// The name a format's file is written under on the host's node.
std::string FileNameOnNode(const DropFormat& format, const HostConfig& host);

}  // namespace hgears
