#include "doorif/dropfiles/drop_formats.h"

#include <algorithm>
#include <vector>

#include "doorif/dropfiles/chain_txt.h"
#include "doorif/dropfiles/door_types.h"
#include "doorif/dropfiles/door_sys.h"
#include "doorif/dropfiles/dorinfo.h"
#include "doorif/dropfiles/exitinfo_families.h"
#include "doorif/dropfiles/sfdoors_dat.h"

namespace hgears {

namespace {

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

bool IsDorinfoName(std::string_view name) {
  constexpr std::string_view kHead = "DORINFO";
  constexpr std::string_view kTail = ".DEF";
  if (name.size() <= kHead.size() + kTail.size()) return false;
  if (!SameIgnoringCase(name.substr(0, kHead.size()), kHead)) return false;
  if (!SameIgnoringCase(name.substr(name.size() - kTail.size()), kTail)) return false;
  for (char c : name.substr(kHead.size(), name.size() - kHead.size() - kTail.size())) {
    const char u = Upper(c);
    if (!((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))) return false;
  }
  return true;
}

// The forms other boards write that no door type of ours does.
std::vector<DropFormat> OtherBoardsFormats() {
  auto other = [](DropFormat format) {
    format.writtenByHgears = false;
    return format;
  };
  return {
      other(TextFormat("DOOR.SYS", "DOOR.SYS as other boards write it", DoorSys52Layout())),
      {"DORINFOn.DEF", "DORINFOn.DEF with a 13th line", &Dorinfo13Layout(), nullptr, 1, false},
      other(RecordFormat("EXITINFO.BBS", "EXITINFO.BBS, early QuickBBS form", ExitinfoQuickBbsLayout())),
      other(RecordFormat("EXITINFO.BBS", "EXITINFO.BBS, QuickBBS 2.75", ExitinfoQuickBbs275Layout())),
      other(RecordFormat("EXITINFO.BBS", "EXITINFO.BBS, RemoteAccess 2.x", ExitinfoRemoteAccess2Layout())),
      other(TextFormat("CHAIN.TXT", "CHAIN.TXT, WWIV 5", ChainTxtWwiv5Layout())),
      // From 29 lines: a file of 28 is SpitFire's own form.
      {"SFDOORS.DAT", "SFDOORS.DAT, the longer forms (29 to 39 lines)", &SfdoorsDatLongerLayout(), nullptr, 1,
       false},
  };
}

std::vector<DropFormat> MakeFormats() {
  std::vector<DropFormat> formats;
  for (const DoorType& row : DoorTypes()) {
    for (const DoorFile& file : row.files) {
      const DropFormat& own = file.format;
      // DORINFOn.DEF is written by three door types.
      const bool listed = std::any_of(formats.begin(), formats.end(), [&own](const DropFormat& format) {
        return format.text == own.text && format.record == own.record;
      });
      if (!listed) formats.push_back(own);
    }
  }
  // The table lists PCBoard 14 before 12; a USERS or PCBOARD.DAT of no
  // version known that both fit equally has always been read as 12's.
  std::stable_sort(formats.begin(), formats.end(),
                   [](const DropFormat& a, const DropFormat& b) { return a.pcboardVersion < b.pcboardVersion; });
  for (DropFormat& format : OtherBoardsFormats()) formats.push_back(std::move(format));
  return formats;
}

std::string Plural(std::size_t count, std::string_view one) {
  return std::to_string(count) + " " + std::string(one) + (count == 1 ? "" : "s");
}

std::string Titled(std::string_view what, std::string_view shape) {
  return std::string(what) + " (" + std::string(shape) + ")";
}

std::size_t LinesOf(std::span<const layout::LineField> lines) {
  std::size_t count = 0;
  for (const layout::LineField& line : lines) count += line.count;
  return count;
}

}  // namespace

std::size_t DropFormat::LineCount() const {
  return text == nullptr ? 0 : LinesOf(text->lines) + LinesOf(text->more);
}

std::size_t DropFormat::FewestLines() const {
  if (text == nullptr) return 0;
  return text->moreOptional ? LinesOf(text->lines) : LineCount();
}

std::size_t DropFormat::FileSize() const {
  return record == nullptr ? 0 : record->size * records;
}

DropFormat TextFormat(std::string_view fileName, std::string_view what, const layout::TextLayout& layout,
                      int pcboardVersion) {
  DropFormat format{fileName, {}, &layout, nullptr, 1, true, pcboardVersion};
  const std::size_t fewest = format.FewestLines();
  const std::size_t most = format.LineCount();
  format.title = Titled(what, fewest == most ? Plural(most, "line")
                                             : std::to_string(fewest) + " to " + Plural(most, "line"));
  return format;
}

DropFormat RecordFormat(std::string_view fileName, std::string_view what, const layout::RecordLayout& layout,
                        std::size_t records, int pcboardVersion) {
  const std::string bytes = std::to_string(layout.size) + "-byte record";
  const std::string shape = records == 1 ? "one " + bytes : records == 2 ? "two " + bytes + "s"
                                                                         : std::to_string(records) + " " + bytes + "s";
  return {fileName, Titled(what, shape), nullptr, &layout, records, true, pcboardVersion};
}

std::span<const DropFormat> DropFormats() {
  static const std::vector<DropFormat> formats = MakeFormats();
  return formats;
}

int PcboardVersionOfSize(std::string_view fileName, std::size_t size) {
  for (const DropFormat& format : DropFormats()) {
    if (format.writtenByHgears && format.pcboardVersion != 0 && format.fileName == fileName &&
        format.record != nullptr && format.FileSize() == size) {
      return format.pcboardVersion;
    }
  }
  return 0;
}

std::size_t PcboardRecordSize(std::string_view fileName, int version) {
  for (const DropFormat& format : DropFormats()) {
    if (format.writtenByHgears && format.pcboardVersion == version && format.fileName == fileName &&
        format.record != nullptr) {
      return format.record->size;
    }
  }
  return 0;
}

bool IsFileNameOf(const DropFormat& format, std::string_view name) {
  if (format.fileName == "DORINFOn.DEF") return IsDorinfoName(name);
  return SameIgnoringCase(format.fileName, name);
}

std::string FileNameOnNode(const DropFormat& format, const HostConfig& host) {
  if (format.fileName == "DORINFOn.DEF") return DorinfoFileName(host);
  return std::string(format.fileName);
}

}  // namespace hgears
