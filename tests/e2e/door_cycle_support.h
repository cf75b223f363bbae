#pragma once
// A board for the end-to-end door cycle: GT.CNF, the caller file, USER.CTL,
// the settings and a door directory in a temporary directory mapped as C:,
// and the built hgears run on it.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "board/settings_record.h"
#include "support/board/host_builder.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace door_cycle {

class Board {
 public:
  Board();

  std::string HostFile(const std::string& name) const { return hostDir + name; }
  void WriteSettings(const hgears::SysopSettings& settings) const;
  void WriteUsers(const std::vector<hgears::UserRecord>& users, const std::string& directory = {}) const;
  void WriteCaller(const board::CallerLine& caller) const { board::WriteCallerFile(hostDir, caller); }
  void WriteGtCnf(std::vector<std::pair<std::string, std::string>> extra = {}) const;

  // hgears with the parameters, under faketime frozen at `when`.
  testing_support::ProgramResult Hgears(std::vector<std::string> parameters, const std::string& when) const;
  // That run before it starts, for a test to change (a terminal, the environment).
  testing_support::ProgramRun HgearsRun(std::vector<std::string> parameters,
                                        const std::string& when) const;

  testing_support::TempDir dir;
  std::string hostDir;  // host form, with "/"
  std::string doorDir;  // host path of C:\DOORS\GAME, with "/"
  std::string com2;     // the line behind COM2: by default a device that does not exist
  std::map<std::string, std::string> env;  // more variables for hgears
  unsigned long fileSizeLimit = 0;         // see ProgramRun
  bool separateErrors = false;             // see ProgramRun
};

// The run as `uid`, through setpriv (as root), with a group of its own of
// that number and `group`; faketime starts as that user too.
testing_support::ProgramRun AsUser(testing_support::ProgramRun run, unsigned uid, unsigned group);

// Bulletin 100 of hgearlog run on the board at `when`, with the board's door
// 1 listed as "GAME [Game] C:\DOORS\GAME" (GT.CNF gets a DD line).
std::string DoorBulletin(const Board& board, const std::string& when);

// The lines of a CR LF text.
std::vector<std::string> Lines(const std::string& text);

}  // namespace door_cycle
