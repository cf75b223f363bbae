/*
 * Holds the table of known drop-file formats and answers questions about a format's shape and
 * name. Each row points to a layout owned by its format's own source, and the line and byte counts
 * are worked out from that layout on request. DropFormats hands out the table, and IsFileNameOf
 * tells which rows a given file name could belong to, often more than one.
 */
#include "doorif/dropfiles/drop_formats.h"

#include <array>

#include "doorif/dropfiles/bbsdev_drp.h"
#include "doorif/dropfiles/bbsinfo_oo.h"
#include "doorif/dropfiles/callinfo.h"
#include "doorif/dropfiles/chain_txt.h"
#include "doorif/dropfiles/door32_sys.h"
#include "doorif/dropfiles/door_sys.h"
#include "doorif/dropfiles/dorinfo.h"
#include "doorif/dropfiles/exitinfo.h"
#include "doorif/dropfiles/exitinfo_families.h"
#include "doorif/dropfiles/gateway_batch.h"
#include "doorif/dropfiles/generic_sys.h"
#include "doorif/dropfiles/pcboard12.h"
#include "doorif/dropfiles/pcboard14.h"
#include "doorif/dropfiles/sfdoors_dat.h"
#include "doorif/dropfiles/userinfo.h"

namespace hgears {

namespace {

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The length test comes first because the loop indexes both texts by the size of `a`.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

// Checks head, tail and then what lies between. DORINFO12.DEF has 13 characters: 7 for the head, 4
// for the tail, and the 2 left over, "12", must be letters or digits.
bool IsDorinfoName(std::string_view name) {
  constexpr std::string_view kHead = "DORINFO";
  constexpr std::string_view kTail = ".DEF";
  // Demands at least one node character, so DORINFO.DEF is refused. It also keeps head and tail
  // from overlapping and the subtractions below from wrapping under zero.
  if (name.size() <= kHead.size() + kTail.size()) return false;
  if (!SameIgnoringCase(name.substr(0, kHead.size()), kHead)) return false;
  if (!SameIgnoringCase(name.substr(name.size() - kTail.size()), kTail)) return false;
  for (char c : name.substr(kHead.size(), name.size() - kHead.size() - kTail.size())) {
    const char u = Upper(c);
    if (!((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))) return false;
  }
  return true;
}

// Each row sets either the text or the record layout and leaves the other null; the counting
// methods rely on that. Rows sharing a file name stand together, with the form hgears writes ahead
// of other boards' forms. The size 27 appears here and in DropFormats and must follow the number
// of rows: too many rows do not compile, while too few leave an entry with an empty name and no
// layout.
std::array<DropFormat, 27> MakeFormats() {
  return {{
      {"DOOR.SYS", "DOOR.SYS, GAP layout (31 lines)", &DoorSysGapLayout()},
      {"DOOR.SYS", "DOOR.SYS, DOORWAY layout (6 lines)", &DoorSysDoorwayLayout()},
      {"DOOR.SYS", "DOOR.SYS as other boards write it (52 lines)", &DoorSys52Layout(), nullptr, 1,
       false},
      {"DORINFOn.DEF", "DORINFOn.DEF (12 lines)", &DorinfoLayout()},
      {"DORINFOn.DEF", "DORINFOn.DEF with a 13th line", &Dorinfo13Layout(), nullptr, 1, false},
      {"EXITINFO.BBS", "EXITINFO.BBS, RemoteAccess (one 1493-byte record)", nullptr,
       &ExitinfoLayout()},
      {"EXITINFO.BBS", "EXITINFO.BBS, early QuickBBS form (one 452-byte record)", nullptr,
       &ExitinfoQuickBbsLayout(), 1, false},
      {"EXITINFO.BBS", "EXITINFO.BBS, QuickBBS 2.75 (one 902-byte record)", nullptr,
       &ExitinfoQuickBbs275Layout(), 1, false},
      {"EXITINFO.BBS", "EXITINFO.BBS, RemoteAccess 2.x (one 2363-byte record)", nullptr,
       &ExitinfoRemoteAccess2Layout(), 1, false},
      {"CALLINFO.BBS", "CALLINFO.BBS, Wildcat! (36 lines)", &CallinfoLayout()},
      {"USERINFO.TXT", "USERINFO.TXT (5 lines)", &UserinfoLayout()},
      {"GENERIC.SYS", "GENERIC.SYS, CKIT (3 lines)", &GenericSysLayout()},
      {"BBSINFO.OO", "BBSINFO.OO, Operation Overkill II (4 lines)", &BbsinfoOoLayout()},
      {"CHAIN.TXT", "CHAIN.TXT, WWIV (30 lines)", &ChainTxtLayout()},
      {"CHAIN.TXT", "CHAIN.TXT, WWIV 5 (37 lines)", &ChainTxtWwiv5Layout(), nullptr, 1, false},
      {"SFDOORS.DAT", "SFDOORS.DAT, SpitFire (28 lines)", &SfdoorsDatLayout()},
      {"SFDOORS.DAT", "SFDOORS.DAT, the longer forms (29 to 39 lines)", &SfdoorsDatLongerLayout(), nullptr, 1,
       false},
      {"DOOR32.SYS", "DOOR32.SYS (11 lines)", &Door32SysLayout()},
      {"BBSDEV.DRP", "BBSDEV.DRP, version 1.0 (19 lines)", &BbsdevDrpLayout()},
      {"GT-WWIV.BAT", "GT-WWIV.BAT, the gateway to WWIV (1 line)", &WwivGateLayout()},
      {"GT-QBBS.BAT", "GT-QBBS.BAT, the gateway to QuickBBS (1 line)", &QbbsGateLayout()},
      {"PCBOARD.SYS", "PCBOARD.SYS, PCBoard 12 (one 128-byte record)", nullptr, &Pcboard12SysLayout(), 1, true, 12},
      {"PCBOARD.SYS", "PCBOARD.SYS, PCBoard 14 (one 128-byte record)", nullptr, &Pcboard14SysLayout(), 1, true, 14},
      {"USERS", "USERS, PCBoard 12 (two 256-byte records)", nullptr, &Pcboard12UserLayout(), 2, true, 12},
      {"USERS", "USERS, PCBoard 14 (two 400-byte records)", nullptr, &Pcboard14UserLayout(), 2, true, 14},
      {"PCBOARD.DAT", "PCBOARD.DAT, PCBoard 12 (136 lines)", &Pcboard12DatLayout(), nullptr, 1, true, 12},
      {"PCBOARD.DAT", "PCBOARD.DAT, PCBoard 14 (152 lines)", &Pcboard14DatLayout(), nullptr, 1, true, 14},
  }};
}

// One table row can stand for several lines of the file, so the rows' counts are summed rather
// than the rows themselves.
std::size_t LinesOf(std::span<const layout::LineField> lines) {
  std::size_t count = 0;
  for (const layout::LineField& line : lines) count += line.count;
  return count;
}

}  // namespace

// Optional lines are included: the 13-line DORINFO gives 12 + 1. A record format has no text
// layout and gives 0.
std::size_t DropFormat::LineCount() const {
  return text == nullptr ? 0 : LinesOf(text->lines) + LinesOf(text->more);
}

// The lines in `more` are left out only when the layout marks them optional; otherwise a file must
// have them all.
std::size_t DropFormat::FewestLines() const {
  if (text == nullptr) return 0;
  return text->moreOptional ? LinesOf(text->lines) : LineCount();
}

// PCBoard 14's USERS, two records of 400 bytes, gives 800. A text format gives 0, meaning no fixed
// size.
std::size_t DropFormat::FileSize() const {
  return record == nullptr ? 0 : record->size * records;
}

std::span<const DropFormat> DropFormats() {
  // Built at the first call and kept until the program ends, so the returned span and the titles
  // in it stay valid.
  static const std::array<DropFormat, 27> formats = MakeFormats();
  return formats;
}

bool IsFileNameOf(const DropFormat& format, std::string_view name) {
  // This spelling must match the table's exactly. If the two differed, the row would be compared
  // as a plain name and DORINFO1.DEF would no longer match it.
  if (format.fileName == "DORINFOn.DEF") return IsDorinfoName(name);
  return SameIgnoringCase(format.fileName, name);
}

}  // namespace hgears
