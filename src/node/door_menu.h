#pragma once
// The door menu: the doors of GTDDIR.BBS that the settings give a command,
// under the numbers hgearlog counts them by, the caller's minutes left, and
// G to end the call. A door refused says why (the caller's security level,
// all of its nodes taken, no such door).

#include <chrono>
#include <string>
#include <vector>

#include "node/caller_line.h"
#include "node/caller_login.h"
#include "node/node_host.h"
#include "node/node_settings.h"
#include "platform/host/file_system.h"

namespace hgnode {

struct MenuDoor {
  int number = 0;
  std::string name;  // GTDDIR.BBS's display name, control bytes blanked
};

// The doors the menu offers: each door of the settings whose number is a
// line of GTDDIR.BBS (in the board's directory), in number order.
std::vector<MenuDoor> MenuDoors(const platform::FileSystem& files, const NodeSettings& settings);

struct CallContext {
  const platform::FileSystem& files;
  const NodeSettings& settings;
  const Caller& caller;
  const NodeHost& host;
  std::string address;
  int node = 0;
  bool connectionIsSocket = false;
  bool ansi = true;
  int speed = 38400;
  std::chrono::steady_clock::time_point callStart;
  int logonMinute = 0;  // minutes since midnight at the log-in
  int minutesPerCall = 0;
};

// The caller's minutes left at this moment.
int MinutesLeft(const CallContext& call);

enum class DoorResult { kRan, kRefused, kCallerGone };
// Runs one door for the caller: its checks, GTUSER.BBS, the runner, the log.
DoorResult EnterDoor(CallerLine& line, const CallContext& call, int number);

// The menu until G, an idle caller, the time used up or a hang-up.
void RunMenu(CallerLine& line, const CallContext& call);

}  // namespace hgnode
