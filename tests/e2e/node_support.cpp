/*
 * Sets up a temporary board and puts node front ends on loopback ports for test clients to call.
 * The constructor makes the board, the caller's password, the door and the settings file that the
 * front ends then read. Each starter adds a process to frontEnds_, which keeps it for as long as
 * the board object lives, and returns the port to call. Callers served through socat or socket
 * activation leave their messages in sysop.log, which WaitForLog polls.
 */
#include "node_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/program_runner.h"

namespace node_test {

namespace {

testing_support::ProgramResult Run(std::vector<std::string> command, std::string input = {}) {
  testing_support::ProgramRun run;
  run.command = std::move(command);
  run.input = std::move(input);
  return testing_support::RunProgram(run);
}

// The door: the node it was given and the name DOOR.SYS (GAP) holds on its
// line 10, then a key of the caller's (Enter is CR, from a terminal), then it ends.
constexpr const char* kDoorScript =
    "#!/bin/sh\n"
    "printf 'IN THE DOOR ON NODE %s AS %s\\r\\n' \"$1\" \"$(sed -n 10p DOOR.SYS | tr -d '\\r')\"\n"
    "head -c 1 >/dev/null\n"
    "printf 'LEAVING THE DOOR\\r\\n'\n";

}  // namespace

// The order matters: the board has to exist before the password goes into its USER.CTL and the
// door script into its DOORS/GAME. A failed step is reported by EXPECT and the constructor goes
// on, as ASSERT can't be used in a constructor.
NodeBoard::NodeBoard(int nodes, const std::string& extra) {
  const testing_support::ProgramResult made = Run({testing_support::MkboardBinary(), dir / "b"});
  EXPECT_EQ(made.exitCode, 0) << made.output;
  const testing_support::ProgramResult password =
      Run({testing_support::UserToolBinary(), "--file", dir / "b/GT/USER.CTL", "passwd", "JOHN DOE"}, "SECRET\n");
  EXPECT_EQ(password.exitCode, 0) << password.output;
  const std::string door = dir / "b/DOORS/GAME/door.sh";
  testing_support::WriteFile(door, kDoorScript);
  // The settings run ./door.sh directly, which needs the execute bit.
  chmod(door.c_str(), 0755);
  // `extra` stands before the first table header, because in TOML a key after a header belongs to
  // that table; there it can still set top-level keys.
  const std::string settings =
      "board = \"" + Board() + "\"\n"
      "node_directory = \"" + (dir / "nodes") + "\"\n"
      "nodes = " + std::to_string(nodes) + "\n"
      "hgears = \"" + testing_support::HgearsBinary() + "\"\n"
      "trusted_boards = [\"127.0.0.2\"]\n" +
      extra +
      "\n[security]\n\"SYSOP\" = 255\n"
      "\n[[door]]\nnumber = 4\ntype = \"GAP\"\ndirectory = \"" + (dir / "b/DOORS/GAME") +
      "\"\ncommand = [\"./door.sh\", \"{node}\"]\nname = \"hello\"\n"
      "\n[[door]]\nnumber = 2\ntype = \"GAP\"\ndirectory = \"" + (dir / "b/DOORS/GAME") +
      "\"\ncommand = [\"./door.sh\", \"{node}\"]\nmax_nodes = 1\nmin_security = 100\n"
      "\n[test]\nwrong_password_wait_ms = 200\nmenu_idle_ms = 4000\n";
  testing_support::WriteFile(SettingsPath(), settings);
}

std::string NodeBoard::SysopLog() const {
  const std::string path = dir / "sysop.log";
  return testing_support::Exists(path) ? testing_support::ReadFile(path) : std::string();
}

// Looks 200 times, 50 ms apart. The whole log is searched, so text left by an earlier caller
// matches at once.
bool NodeBoard::WaitForLog(const std::string& text) const {
  for (int i = 0; i < 200; ++i) {
    if (SysopLog().find(text) != std::string::npos) return true;
    usleep(50'000);
  }
  return false;
}

std::string NodeBoard::DoorLog() const {
  const std::string path = dir / "b/GT/hgeardor.log";
  return testing_support::Exists(path) ? testing_support::ReadFile(path) : std::string();
}

std::string NodeBoard::SessionLog() const {
  const std::string path = dir / "b/GT/hgeardor.jsonl";
  return testing_support::Exists(path) ? testing_support::ReadFile(path) : std::string();
}

std::string NodeBoard::UserList() const {
  return Run({testing_support::UserToolBinary(), "--file", dir / "b/GT/USER.CTL", "list"}).output;
}

std::vector<std::string> NodeBoard::NodeCommand(const std::vector<std::string>& options) const {
  std::vector<std::string> command = {testing_support::NodeBinary(), "--allow-root", "--settings", SettingsPath()};
  command.insert(command.end(), options.begin(), options.end());
  return command;
}

// The command is joined with single spaces because socat's EXEC splits it at spaces again, so no
// word may contain one.
int NodeBoard::StartSocat(const std::vector<std::string>& nodeOptions) {
  std::string exec;
  for (const std::string& word : NodeCommand(nodeOptions)) exec += (exec.empty() ? "" : " ") + word;
  // The count before the new entry numbers the log, socat0.log for the first front end, so the
  // port is read from this socat's own log.
  const std::string log = dir / ("socat" + std::to_string(frontEnds_.size()) + ".log");
  frontEnds_.push_back(std::make_unique<examples_test::FrontEnd>(
      std::vector<std::string>{"socat", "-d", "-d", "-lf", log, "TCP-LISTEN:0,bind=127.0.0.1,reuseaddr,fork",
                               "EXEC:" + exec},
      std::map<std::string, std::string>{{"PATH", "/usr/bin:/bin"}}, dir / "sysop.log"));
  return examples_test::SocatPort(log);
}

int NodeBoard::StartSocketActivation(const std::vector<std::string>& nodeOptions) {
  int port = 0;
  const int listening = examples_test::ListeningSocket(port);
  const std::map<std::string, std::string> env = {{"PATH", "/usr/bin:/bin"}};
  frontEnds_.push_back(std::make_unique<examples_test::FrontEnd>(
      examples_test::SocketActivator(env, NodeCommand(nodeOptions)), env, dir / "sysop.log", listening));
  // Closed only after the front end was given the descriptor; a copy kept here would hold the port
  // open after the front end ends.
  close(listening);
  return port;
}

int NodeBoard::StartRelayFrom(const std::string& address, int port) {
  const std::string log = dir / ("relay" + std::to_string(frontEnds_.size()) + ".log");
  frontEnds_.push_back(std::make_unique<examples_test::FrontEnd>(
      std::vector<std::string>{"socat", "-d", "-d", "-lf", log, "TCP-LISTEN:0,bind=127.0.0.1,reuseaddr,fork",
                               "TCP:127.0.0.1:" + std::to_string(port) + ",bind=" + address},
      std::map<std::string, std::string>{{"PATH", "/usr/bin:/bin"}}, dir / "relay.out"));
  return examples_test::SocatPort(log);
}

bool HaveClients() {
  return tmux_test::HaveTmux() && access("/usr/bin/telnet", X_OK) == 0 && access("/usr/bin/plink", X_OK) == 0 &&
         access("/usr/bin/rlogin", X_OK) == 0;
}

bool HaveDoorRunner() { return Run({testing_support::HgearsBinary(), "--help"}).output.find("--door") != std::string::npos; }

// Each answer is typed only once its prompt shows. A failed ASSERT leaves just this function, and
// the menu isn't waited for, so the caller must check for it.
void LogIn(tmux_test::TmuxPane& pane, const std::string& name, const std::string& password) {
  ASSERT_TRUE(pane.WaitForText("Your first and last name")) << pane.Screen();
  pane.Text(name);
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitForText("Password:")) << pane.Screen();
  pane.Text(password);
  pane.Keys("Enter");
}

}  // namespace node_test
