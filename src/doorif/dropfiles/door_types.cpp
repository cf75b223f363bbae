/*
 * Maps a door type's keyword to the drop files that door expects, and writes them. Each row lists
 * its files, and each file pairs a format (name and layout) with a function that turns the current
 * Run into bytes. FindDoorType yields a row, and WriteDoorFiles then builds and writes its files
 * one at a time in row order. The table holds no call data, because the functions are given the
 * Run only when a file is written.
 */
#include "doorif/dropfiles/door_types.h"

#include "doorif/dropfiles/bbsdev_drp.h"
#include "doorif/dropfiles/bbsinfo_oo.h"
#include "doorif/dropfiles/callinfo.h"
#include "doorif/dropfiles/chain_txt.h"
#include "doorif/dropfiles/door32_sys.h"
#include "doorif/dropfiles/door_sys.h"
#include "doorif/dropfiles/dorinfo.h"
#include "doorif/dropfiles/drop_file.h"
#include "doorif/dropfiles/exitinfo.h"
#include "doorif/dropfiles/gateway_batch.h"
#include "doorif/dropfiles/generic_sys.h"
#include "doorif/dropfiles/pcboard12.h"
#include "doorif/dropfiles/pcboard14.h"
#include "doorif/dropfiles/sfdoors_dat.h"
#include "doorif/dropfiles/userinfo.h"
#include "doorif/run.h"

namespace hgears {

namespace {

// QBBS, RBBS and RA share this format; RA differs only in the bytes, through the last argument of
// BuildDorinfo.
DropFormat DorinfoFormat() {
  return TextFormat("DORINFOn.DEF", "DORINFOn.DEF", DorinfoLayout());
}

// The final false leaves out the upper-casing that the RemoteAccess variant below asks for.
std::string DorinfoBytes(Run& r) {
  return BuildDorinfo(r.call, r.host, r.settings, r.user, false);
}

// RemoteAccess's: the board and sysop names upper-cased.
std::string RemoteAccessDorinfoBytes(Run& r) {
  return BuildDorinfo(r.call, r.host, r.settings, r.user, true);
}

// PCBoard's three files, in this order: a failure on USERS leaves PCBOARD.SYS
// complete and an earlier PCBOARD.DAT as it was.
std::vector<DoorFile> Pcboard12Files() {
  return {
      {RecordFormat("PCBOARD.SYS", "PCBOARD.SYS, PCBoard 12", Pcboard12SysLayout(), 1, 12),
       [](Run& r) { return BuildPcboard12Sys(r.call, r.user, r.settings, r.Clock().Now()); }},
      {RecordFormat("USERS", "USERS, PCBoard 12", Pcboard12UserLayout(), 2, 12),
       [](Run& r) { return BuildPcboard12Users(r.call, r.user, r.settings); }},
      {TextFormat("PCBOARD.DAT", "PCBOARD.DAT, PCBoard 12", Pcboard12DatLayout(), 12),
       [](Run& r) { return BuildPcboard12Dat(r.call, r.host, r.settings, r.invocation.doorDirectory); }},
  };
}

// The same three files in the same order as for PCBoard 12, so a failure on USERS again comes
// before PCBOARD.DAT is touched. PCBOARD.SYS is built from the host record here, where version 12
// takes the current time.
std::vector<DoorFile> Pcboard14Files() {
  return {
      {RecordFormat("PCBOARD.SYS", "PCBOARD.SYS, PCBoard 14", Pcboard14SysLayout(), 1, 14),
       [](Run& r) { return BuildPcboard14Sys(r.call, r.user, r.host, r.settings); }},
      {RecordFormat("USERS", "USERS, PCBoard 14", Pcboard14UserLayout(), 2, 14),
       [](Run& r) { return BuildPcboard14Users(r.call, r.user, r.settings); }},
      {TextFormat("PCBOARD.DAT", "PCBOARD.DAT, PCBoard 14", Pcboard14DatLayout(), 14),
       [](Run& r) { return BuildPcboard14Dat(r.call, r.host, r.settings, r.invocation.doorDirectory); }},
  };
}

// Builds a new table on each call, so lookups go through DoorTypes() instead. The lambdas capture
// nothing and get everything from the Run passed to them. BBSDEV alone names a file access; the
// other rows keep the default of DoorFile. Keywords must differ, since a second row with the same
// one would not be found.
std::vector<DoorType> MakeDoorTypes() {
  return {
      {"GAP", "GAP Communications", "",
       {{TextFormat("DOOR.SYS", "DOOR.SYS, GAP layout", DoorSysGapLayout()),
         [](Run& r) { return BuildDoorSysGap(r.call, r.host, r.settings, r.user); }}}},
      {"QBBS", "QuickBBS", "", {{DorinfoFormat(), DorinfoBytes}}},
      {"RBBS", "RBBS", "", {{DorinfoFormat(), DorinfoBytes}}},
      {"UI", "Milton Gameworks", "",
       {{TextFormat("USERINFO.TXT", "USERINFO.TXT", UserinfoLayout()),
         [](Run& r) { return BuildUserinfo(r.call, r.host); }}}},
      {"WC", "Wildcat!", "",
       {{TextFormat("CALLINFO.BBS", "CALLINFO.BBS, Wildcat!", CallinfoLayout()),
         [](Run& r) { return BuildCallinfo(r.call, r.host, r.settings, r.user); }}}},
      {"DRWY", "DOORWAY", "DOORWAY by Tobiah Crennick",
       {{TextFormat("DOOR.SYS", "DOOR.SYS, DOORWAY layout", DoorSysDoorwayLayout()),
         [](Run& r) { return BuildDoorSysDoorway(r.call, r.host, r.settings); }}}},
      {"14", "PCBoard v14.x", "PCBoard 14.X", Pcboard14Files()},
      {"12", "PCBoard v12.1", "PCBoard 12.X", Pcboard12Files()},
      {"OO", "Operation Overkill II", "",
       {{TextFormat("BBSINFO.OO", "BBSINFO.OO, Operation Overkill II", BbsinfoOoLayout()),
         [](Run& r) { return BuildBbsinfoOo(r.call, r.host); }}}},
      {"WWIVGATE", "Gateway to WWIV", "Batch file for WWIV as a door",
       {{TextFormat("GT-WWIV.BAT", "GT-WWIV.BAT, the gateway to WWIV", WwivGateLayout()),
         [](Run& r) { return BuildWwivGateBatch(r.call); }}}},
      {"QBBSGATE", "Gateway to QuickBBS", "Batch file for QuickBBS as a door",
       {{TextFormat("GT-QBBS.BAT", "GT-QBBS.BAT, the gateway to QuickBBS", QbbsGateLayout()),
         [](Run& r) { return BuildQbbsGateBatch(r.call); }}}},
      {"GENERIC", "CKIT GENERIC.SYS", "CKIT doors",
       {{TextFormat("GENERIC.SYS", "GENERIC.SYS, CKIT", GenericSysLayout()),
         [](Run& r) { return BuildGenericSys(r.call, r.host, r.settings); }}}},
      // DORINFOn.DEF first; the record reads the date once.
      {"RA", "RemoteAccess v1.00", "",
       {{DorinfoFormat(), RemoteAccessDorinfoBytes},
        {RecordFormat("EXITINFO.BBS", "EXITINFO.BBS, RemoteAccess", ExitinfoLayout()),
         [](Run& r) { return BuildExitinfo(r.call, r.user, r.settings, r.Clock().Now()); }}}},
      {"SF", "SpitFire", "",
       {{TextFormat("SFDOORS.DAT", "SFDOORS.DAT, SpitFire", SfdoorsDatLayout()),
         [](Run& r) { return BuildSfdoorsDat(r.call, r.host, r.settings, r.user, r.Clock()); }}}},
      {"WWIV", "WWIV", "WWIV by Ansel Rook",
       {{TextFormat("CHAIN.TXT", "CHAIN.TXT, WWIV", ChainTxtLayout()),
         [](Run& r) { return BuildChainTxt(r.call, r.host, r.settings, r.user); }}}},
      {"DOOR32", "DOOR32 (32-bit doors)", "32-bit and Linux doors",
       {{TextFormat("DOOR32.SYS", "DOOR32.SYS", Door32SysLayout()),
         [](Run& r) { return BuildDoor32Sys(r.call, r.host, r.settings, CallerSocket(r)); }}}},
      // Mode 0600: the caller's name and line are the door's alone.
      {"BBSDEV", "BBSDEV (2026 doors)", "2026 door kits",
       {{TextFormat("BBSDEV.DRP", "BBSDEV.DRP, version 1.0", BbsdevDrpLayout()),
         [](Run& r) { return BuildBbsdevDrp(r.call, r.host, r.settings, r.user, CallerSocket(r), r.Clock().Now()); },
         platform::FileSystem::Access::kOwnerOnly}}},
  };
}

}  // namespace

// The static is initialised on the first call, once even with several threads, and is const from
// then on, so references and row pointers taken from it stay valid until the program's statics are
// destroyed.
const std::vector<DoorType>& DoorTypes() {
  static const std::vector<DoorType> kDoorTypes = MakeDoorTypes();
  return kDoorTypes;
}

// Compares the whole keyword, case included: "WWIV" does not match WWIVGATE, and "ra" finds
// nothing. An unknown or empty keyword gives nullptr, which the caller must check before using the
// row.
const DoorType* FindDoorType(std::string_view doorType) {
  for (const auto& row : DoorTypes()) {
    if (row.keyword == doorType) return &row;
  }
  return nullptr;
}

// Name and bytes are both complete before WriteDropFile is entered, so a builder that throws
// leaves an earlier file of that name as it was.
void WriteDoorFile(Run& run, const DoorFile& file) {
  WriteDropFile(run, FileNameOnNode(file.format, run.host), file.bytes(run), file.access);
}

void WriteDoorFiles(Run& run, const DoorType& row) {
  // Each file is written before the next is built: for RA, DORINFOn.DEF is done before
  // EXITINFO.BBS reads the clock. An exception from one file ends the loop, with the earlier files
  // in place and the later ones not begun.
  for (const DoorFile& file : row.files) WriteDoorFile(run, file);
}

}  // namespace hgears
