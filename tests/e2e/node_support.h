#pragma once
// hgears-node behind real front ends, called by real clients in tmux panes:
// a board made by hgears-mkboard (JOHN DOE's password SECRET), a door that
// shows the node and the caller's drop-file name and waits for Enter, the
// front end's settings with the test waits, and the sysop's log.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "examples_support.h"
#include "support/temp_dir.h"
#include "tmux_pane.h"

namespace node_test {

// The door of the settings: GTDDIR.BBS's door 4 (GAP), door 2 (DOOR32-free
// too, but for one node and security level 100 at least).
inline constexpr int kDoor = 4;
inline constexpr int kGuardedDoor = 2;

class NodeBoard {
 public:
  // `extra` is added to the settings file (TOML).
  explicit NodeBoard(int nodes = 2, const std::string& extra = {});

  std::string SettingsPath() const { return dir / "node.toml"; }
  std::string Board() const { return dir / "b/GT/"; }
  // The sysop's log so far (the front end's standard error).
  std::string SysopLog() const;
  // Waits until the log holds the text (ten seconds at most).
  bool WaitForLog(const std::string& text) const;
  // The board's door log and session log.
  std::string DoorLog() const;
  std::string SessionLog() const;
  std::string UserList() const;  // hgears-user list

  // socat listening on a loopback port, each connection EXEC'd to the
  // front end; its port.
  int StartSocat(const std::vector<std::string>& nodeOptions = {});
  // systemd-socket-activate --accept on a loopback port, the front end
  // getting each connection as descriptor 3; its port.
  int StartSocketActivation(const std::vector<std::string>& nodeOptions = {});
  // A relay on 127.0.0.2's side: connections to its port reach `port` from
  // the address 127.0.0.2 (a trusted board, on loopback); its port.
  int StartRelayFrom(const std::string& address, int port);

  testing_support::TempDir dir;

 private:
  std::vector<std::string> NodeCommand(const std::vector<std::string>& options) const;
  std::vector<std::unique_ptr<examples_test::FrontEnd>> frontEnds_;
};

// Whether the clients are installed (the tests skip without them).
bool HaveClients();
// Whether the built hgears runs doors itself (--door N -- COMMAND).
bool HaveDoorRunner();

// Logs JOHN DOE in through a pane's telnet-like client, up to the menu.
void LogIn(tmux_test::TmuxPane& pane, const std::string& name = "john doe", const std::string& password = "SECRET");

}  // namespace node_test
