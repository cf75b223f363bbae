#pragma once
// GT.CNF, the host's configuration, as both programs take it: the keys they
// read and the one loader, which finds the host directory from GTPATH and
// reads GT.CNF there by the line rule of common/gt_cnf_reader.h. Each
// program keeps the record it fills from these values and its own message
// for a GT.CNF that is not there.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host/console.h"
#include "platform/host/environment.h"
#include "platform/host/file_system.h"

namespace board {

// The keys read, two upper-case letters compared exactly.
namespace gt_cnf_key {
inline constexpr std::string_view kPort = "CM";               // the COM port number
inline constexpr std::string_view kHostLogDirectory = "LO";   // where GT.LOG is
inline constexpr std::string_view kUserBaseDirectory = "LR";  // where a shared USER.CTL is
inline constexpr std::string_view kNode = "LN";               // the node number less one
inline constexpr std::string_view kBulletinDirectory = "DD";
inline constexpr std::string_view kAltDirectory = "BB";  // a second place for GTDDIR.BBS
}  // namespace gt_cnf_key

// The values of the keys, as the file gives them (nothing appended); a key
// the file lacks leaves its text empty and its colour 0.
struct GtCnf {
  std::string portText;           // CM
  std::string hostLogDirectory;   // LO
  std::string userBaseDirectory;  // LR
  std::string nodeValue;          // LN
  std::string bulletinDirectory;  // DD
  std::string altDirectory;       // BB
  // The colour keys, each by the integer rule.
  std::int16_t colourHF = 0;
  std::int16_t colourOF = 0;
  std::int16_t colourWR = 0;
  std::int16_t colourWF = 0;
  std::int16_t colourCF = 0;
  std::int16_t colourWU = 0;
  std::int16_t colourTF = 0;  // read by the reporter, used by nothing
};

// The host directory and its GT.CNF.
struct HostGtCnf {
  std::string hostDirectory;  // GTPATH with its separator
  GtCnf values;
};

// The colours into a program's record, whose fields carry the same names
// (TF only where the record has it).
template <class Record>
void TakeColours(const GtCnf& values, Record& record) {
  record.colourHF = values.colourHF;
  record.colourOF = values.colourOF;
  record.colourWR = values.colourWR;
  record.colourWF = values.colourWF;
  record.colourCF = values.colourCF;
  record.colourWU = values.colourWU;
  if constexpr (requires { record.colourTF; }) record.colourTF = values.colourTF;
}

// The values of an open GT.CNF, read to its end; a key given twice takes
// its last value.
GtCnf ReadGtCnfValues(platform::File& file);

// GTPATH, then GT.CNF in that directory. Ends the run with exit code 1 after
// an empty line and "GTPATH is not SET. ..." when GTPATH is empty or not
// set, and after `cannotAccess` + the path of GT.CNF (and why it is not
// there, when the file system can tell) when GT.CNF cannot be found.
HostGtCnf LoadGtCnf(const platform::Environment& environment, const platform::FileSystem& files,
                    platform::Console& console, std::string_view cannotAccess);

}  // namespace board
