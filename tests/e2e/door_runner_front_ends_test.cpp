// The door runner behind real front ends with a real caller: Debian's
// telnet client in a tmux pane connects through socat and through
// systemd-socket-activate (Accept=yes, the connection as descriptor 3),
// sees the door, and hangs up in the middle of it. The runner ends the
// door and its group, logs it out once and records the hang-up.
#include <gtest/gtest.h>

#include <unistd.h>

#include "door_runner_support.h"
#include "examples_support.h"
#include "line_support.h"
#include "tmux_pane.h"

namespace {

// The door prints its prompt, then a dot every 0.2 s for ever; a write to
// the dead line fails without ending it (SIGPIPE ignored), so only the
// runner ends it.
constexpr const char* kDoor = "trap '' PIPE\necho 'DOOR READY'\nwhile :; do printf .; sleep 0.2; done\n";

// The front end's command: the runner on descriptor 3, its console in hgears.out.
std::string WriteFrontEndScript(const door_cycle::Board& board, const std::string& door, bool fromStandardInput) {
  const std::string script = board.dir / "front-end.sh";
  testing_support::WriteFile(
      script, std::string(fromStandardInput ? "exec 3<&0\n" : "") +
                  "HGEARS_COM2=fd:3 exec \"$HGEARS\" GAP 'C:\\DOORS\\GAME' --door 3 -- " + tmux_test::Quoted(door) +
                  " </dev/null >>" + tmux_test::Quoted(board.dir / "hgears.out") + " 2>&1\n");
  return script;
}

std::map<std::string, std::string> FrontEndEnvironment(const door_cycle::Board& board) {
  std::string gtpath = board.hostDir;
  gtpath.pop_back();
  return {{"GTPATH", gtpath},
          {"HGEARS_DRIVE_C", board.dir.Path().string()},
          {"TERM", "dumb"},
          {"HGEARS", testing_support::HgearsBinary()},
          {"HGEARS_TEST_STOP_STEP_MS", "300"},
          {"PATH", "/usr/bin:/bin"}};
}

// telnet in a pane: the door's prompt, then Ctrl-] and quit.
void CallAndHangUp(int port) {
  tmux_test::TmuxPane pane("telnet 127.0.0.1 " + std::to_string(port));
  ASSERT_TRUE(pane.WaitForText("DOOR READY")) << pane.Screen();
  pane.Keys("C-]");
  ASSERT_TRUE(pane.WaitForText("telnet>")) << pane.Screen();
  pane.Text("quit");
  pane.Keys("Enter");
}

bool WaitForSession(const door_cycle::Board& board) {
  for (int i = 0; i < 200; ++i) {
    if (!runner_test::SessionLog(board).empty()) return true;
    usleep(50'000);
  }
  return false;
}

class RunnerBehindFrontEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmux_test::HaveTmux() || access("/usr/bin/telnet", X_OK) != 0) GTEST_SKIP() << "needs tmux and telnet";
    runner_test::PrepareRunnerBoard(board);
    door = runner_test::WriteDoor(board, "door.sh", kDoor);
  }
  door_cycle::Board board;
  std::string door;
};

TEST_F(RunnerBehindFrontEnd, TelnetThroughSocatHangsUpMidDoor) {
  const std::string script = WriteFrontEndScript(board, door, true);
  const std::string log = board.dir / "socat.log";
  examples_test::FrontEnd socat({"socat", "-d", "-d", "-lf", log, "TCP-LISTEN:0,bind=127.0.0.1", "EXEC:sh " + script},
                                FrontEndEnvironment(board), board.dir / "front-end.log");
  const int port = line_test::SocatPort(log);
  ASSERT_NE(port, 0);
  CallAndHangUp(port);
  ASSERT_TRUE(WaitForSession(board)) << testing_support::ReadFile(board.dir / "hgears.out");
  runner_test::ExpectOneSessionLogged(board, "hangup");
  EXPECT_NE(testing_support::ReadFile(board.dir / "hgears.out").find("Door #3 ended after 1 minute: the caller hung up"),
            std::string::npos);
}

TEST_F(RunnerBehindFrontEnd, TelnetThroughSystemdSocketActivationHangsUpMidDoor) {
  const std::string script = WriteFrontEndScript(board, door, false);
  int port = 0;
  const int listening = examples_test::ListeningSocket(port);
  const auto env = FrontEndEnvironment(board);
  examples_test::FrontEnd activator(examples_test::SocketActivator(env, {"/bin/sh", script}), env,
                                    board.dir / "front-end.log", listening);
  close(listening);
  CallAndHangUp(port);
  ASSERT_TRUE(WaitForSession(board)) << testing_support::ReadFile(board.dir / "hgears.out");
  runner_test::ExpectOneSessionLogged(board, "hangup");
}

}  // namespace

namespace {

// A local call in a terminal: the door has the keyboard (the foreground of
// the terminal, not stopped for reading it) and the screen.
TEST(RunnerOnATerminal, ALocalCallsDoorReadsTheKeyboard) {
  if (!tmux_test::HaveTmux()) GTEST_SKIP() << "needs tmux";
  door_cycle::Board board;
  runner_test::PrepareRunnerBoard(board);
  board::CallerLine local;
  local.baud = "LOCAL";
  board.WriteCaller(local);
  const std::string door = runner_test::WriteDoor(board, "door.sh", "read typed; echo \"got:$typed\"; sleep 1\n");
  std::string gtpath = board.hostDir;
  gtpath.pop_back();
  tmux_test::TmuxPane pane("env GTPATH=" + tmux_test::Quoted(gtpath) +
                           " HGEARS_DRIVE_C=" + tmux_test::Quoted(board.dir.Path().string()) + " " +
                           tmux_test::Quoted(testing_support::HgearsBinary()) +
                           " GAP 'C:\\DOORS\\GAME' --door 3 -- " + tmux_test::Quoted(door) + "; sleep 30");
  ASSERT_NE(runner_test::WaitForPid(board.doorDir + "door.pid"), 0) << pane.Screen();
  pane.Text("hello");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitForText("got:hello")) << pane.Screen();
  ASSERT_TRUE(pane.WaitForText("the door exited with code 0")) << pane.Screen();
  runner_test::ExpectOneSessionLogged(board, "exited");
}

}  // namespace
