#pragma once
// A door run on the caller's connection, as a child run of hgears's door
// runner (hgears TYPE DIR --door N -- COMMAND...), with GTPATH the node's
// host directory and the caller's line at descriptor 3 (HGEARS_COMn=fd:3).
// A DOOR32 door, and any door of an rlogin caller, gets the caller's socket
// itself; a door behind telnet gets a socket pair through which the front
// end passes the caller's bytes without telnet's commands, and ours with
// 0xFF escaped; the keys typed ahead at the menu go into the pair first.
// A caller who hangs up closes the pair: the runner then ends
// the door and logs it out as for any hang-up.

#include <string>

#include "node/caller_line.h"
#include "node/node_settings.h"

namespace hgnode {

struct DoorOutcome {
  int exitCode = 0;      // the door run's (hgears(1), RUNNING A DOOR)
  bool callerGone = false;
};

// The hgears to run: the settings', else the one beside this program, else
// "hgears" on PATH.
std::string HgearsProgram(const NodeSettings& settings);

DoorOutcome RunDoor(CallerLine& line, const std::string& hgears, const DoorSetting& door,
                    const std::string& nodeHostDirectory, int comPort, bool connectionIsSocket);

}  // namespace hgnode
