#pragma once
// The front end's own settings, a TOML file the sysop writes (read with
// Debian's toml++): where the board and its nodes are, who may call, how
// long, and the doors of GTDDIR.BBS with their types, directories and
// commands. hgears-node(1) shows every key.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/file_system.h"

namespace hgnode {

struct DoorSetting {
  int number = 0;  // the door's line in GTDDIR.BBS
  std::string type;
  std::string directory;
  std::vector<std::string> command;
  int maxNodes = 0;     // 0: any number at once
  int minSecurity = 0;
  std::string name;     // what an rlogin terminal type names it by (lower case), empty for none
};

enum class RloginName { kServerUser, kClientUser };

struct NodeSettings {
  std::string board;           // the board's host directory (host form, with "/")
  std::string nodeDirectory;   // where node N's host directory N/ is made (with "/")
  int nodes = 1;
  std::string hgears;          // the hgears program; empty: beside hgears-node, else on PATH
  bool newCallers = false;
  int defaultSecurity = 10;
  int defaultMinutes = 60;
  std::map<int, int> minutesByLevel;          // minutes per call from a security level up
  std::map<std::string, int> securityByName;  // callers' levels, names upper case
  int callerSpeed = 38400;     // the speed GTUSER.BBS gives a telnet caller
  std::vector<std::string> trustedBoards;     // addresses that may use rlogin
  RloginName rloginName = RloginName::kServerUser;
  std::vector<DoorSetting> doors;
  // The waits the call's rules fix; tests shorten them.
  std::chrono::milliseconds wrongPasswordWait{2000};
  std::chrono::milliseconds menuIdle{5 * 60 * 1000};
  std::chrono::milliseconds loginWait{60 * 1000};   // per key while logging in
  int failuresAllowed = 5;                          // per address in failureWindow
  std::chrono::seconds failureWindow{600};
  std::chrono::seconds refusalTime{600};

  // The caller's minutes per call and level.
  int MinutesFor(int security) const;
  int SecurityOf(const std::string& upperName) const;
  const DoorSetting* Door(int number) const;
};

// The settings of a file, or nullopt with the message (the key and line of
// what is wrong).
std::optional<NodeSettings> LoadNodeSettings(const platform::FileSystem& files, const std::string& path,
                                             std::string& error);
// The same from the text itself (the fuzz target and the tests).
std::optional<NodeSettings> ParseNodeSettings(std::string_view text, const std::string& source, std::string& error);

}  // namespace hgnode
