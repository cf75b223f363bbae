// The installed hgears-node examples as a sysop runs them: the settings
// file hatchgear-node.toml with its board where the test has it,
// hatchgear-node-socat.sh started as root (it becomes the board's user),
// and the telnet and rlogin units through systemd-socket-activate running
// the service's ExecStart as its user, without a network of its own. A
// caller logs in with Debian's telnet (or rlogin from a trusted board) and
// runs the hello door from the menu.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "examples_support.h"
#include "node_support.h"
#include "support/program_runner.h"

namespace {

using examples_test::InstalledExample;
using tmux_test::TmuxPane;

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The board of the settings' comment, made where the test has /srv/bbs,
// with the hello door in its bin directory, all the board user's.
struct ExampleBoard {
  ExampleBoard() {
    testing_support::ProgramRun make;
    make.command = {testing_support::MkboardBinary(), dir / "c"};
    EXPECT_EQ(testing_support::RunProgram(make).exitCode, 0);
    testing_support::ProgramRun password;
    password.command = {testing_support::UserToolBinary(), "--file", dir / "c/GT/USER.CTL", "passwd", "JOHN DOE"};
    password.input = "SECRET\n";
    EXPECT_EQ(testing_support::RunProgram(password).exitCode, 0);
    std::filesystem::create_directories(dir.Path() / "bin");
    std::filesystem::create_directories(dir.Path() / "nodes");
    std::filesystem::copy_file(InstalledExample("hello-door.py"), dir.Path() / "bin/hello-door.py");
    const std::string settings = Replaced(testing_support::ReadFile(InstalledExample("hatchgear-node.toml")),
                                          "/srv/bbs", dir.Path().string());
    testing_support::WriteFile(Settings(), Replaced(settings, "trusted_boards = []", "trusted_boards = [\"127.0.0.2\"]"));
    examples_test::GiveToBoardUser(dir.Path().string());
    env = {{"PATH", examples_test::InstalledBin() + ":/usr/bin:/bin"},
           {"HOME", dir.Path().string()},
           {"BBS_USER", examples_test::kBoardUser},
           {"NODE_SETTINGS", Settings()}};
  }
  std::string Settings() const { return dir / "node.toml"; }
  std::string Log() const {
    return testing_support::Exists(dir / "front-end.out") ? testing_support::ReadFile(dir / "front-end.out") : "";
  }
  bool WaitForLog(const std::string& text) const {
    for (int i = 0; i < 200 && Log().find(text) == std::string::npos; ++i) usleep(50'000);
    return Log().find(text) != std::string::npos;
  }
  testing_support::TempDir dir;
  std::map<std::string, std::string> env;
};

// The hello door from the menu, and back.
void RunHelloDoor(TmuxPane& pane, const ExampleBoard& board) {
  ASSERT_TRUE(pane.WaitForText("4  Hello Door")) << pane.Screen() << board.Log();
  pane.Text("4");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitForText("Hello, JOHN DOE! You have 60 minutes left.")) << pane.Screen() << board.Log();
  pane.Keys("Enter");
  ASSERT_TRUE(board.WaitForLog("door 4 end for JOHN DOE: the door exited")) << board.Log();
  pane.Text("G");
  pane.Keys("Enter");
  ASSERT_TRUE(board.WaitForLog("log-out JOHN DOE")) << board.Log();
}

// The socket unit `unit`.socket and its service, as systemd runs them for
// each connection to a loopback port; the port.
int StartUnits(const std::string& unit, const ExampleBoard& board, std::unique_ptr<examples_test::FrontEnd>& running) {
  EXPECT_EQ(examples_test::UnitValue(InstalledExample(unit + ".socket"), "Accept"), "yes");
  const std::string service = InstalledExample(unit + "@.service");
  auto env = examples_test::UnitEnvironment(service);
  env["NODE_SETTINGS"] = board.Settings();
  env["PATH"] = board.env.at("PATH");
  int port = 0;
  const int listening = examples_test::ListeningSocket(port);
  running = std::make_unique<examples_test::FrontEnd>(
      examples_test::SocketActivator(board.env, examples_test::DoorServiceCommand(service, env)), board.env,
      board.dir / "front-end.out", listening);
  close(listening);
  return port;
}

class NodeExamples : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!node_test::HaveClients()) GTEST_SKIP() << "needs tmux, telnet, plink and rlogin";
    if (!node_test::HaveDoorRunner()) GTEST_SKIP() << "needs hgears's door runner";
  }
};

TEST_F(NodeExamples, TheSocatScriptServesATelnetCallerAsTheBoardsUser) {
  ExampleBoard board;
  auto env = board.env;
  env["LISTEN_PORT"] = "0";
  env["LISTEN_ADDRESS"] = "127.0.0.1";
  env["LISTEN_LOG"] = board.dir / "socat.log";
  examples_test::FrontEnd socat({InstalledExample("hatchgear-node-socat.sh")}, env, board.dir / "front-end.out");
  const int port = examples_test::SocatPort(board.dir / "socat.log");
  ASSERT_NE(port, 0) << board.Log();
  TmuxPane pane("telnet 127.0.0.1 " + std::to_string(port));
  node_test::LogIn(pane);
  RunHelloDoor(pane, board);
  examples_test::ExpectOwnedByBoardUser(board.dir / "nodes");
}

TEST_F(NodeExamples, TheTelnetUnitsServeACallerThroughSocketActivation) {
  ExampleBoard board;
  std::unique_ptr<examples_test::FrontEnd> units;
  const int port = StartUnits("hatchgear-node-telnet", board, units);
  TmuxPane pane("telnet 127.0.0.1 " + std::to_string(port));
  node_test::LogIn(pane);
  RunHelloDoor(pane, board);
  EXPECT_NE(board.Log().find("node 1 127.0.0.1: log-in JOHN DOE"), std::string::npos) << board.Log();
}

TEST_F(NodeExamples, TheRloginUnitsServeACallerFromATrustedBoard) {
  ExampleBoard board;
  std::unique_ptr<examples_test::FrontEnd> units;
  const int port = StartUnits("hatchgear-node-rlogin", board, units);
  node_test::NodeBoard relayHost;
  const int trusted = relayHost.StartRelayFrom("127.0.0.2", port);
  TmuxPane pane("rlogin -l JOHN_DOE -p " + std::to_string(trusted) + " 127.0.0.1");
  RunHelloDoor(pane, board);
  EXPECT_NE(board.Log().find("node 1 127.0.0.2: log-in JOHN DOE"), std::string::npos) << board.Log();
}

}  // namespace
