// The installed front-end examples, each with its caller on a loopback
// port: socat-listener.sh, and the systemd units through
// systemd-socket-activate running the service's ExecStart (as its user, with
// no new privileges and no network of its own, as the unit says), also
// behind a wrapper that forks. All run door.sh with the hello door, so the
// caller gets hgears's banner, then the door's own bytes, and the logout's
// record reaches the door log; every file written in the board is the
// board user's. What went wrong, door.sh logs in a line of its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "examples_support.h"
#include "line_support.h"

namespace {

using examples_test::InstalledExample;

struct HelloBoard {
  HelloBoard() {
    line_test::PrepareBoard(board);
    std::filesystem::create_directories(board.dir.Path() / "DOORS" / "HELLO");
    env = examples_test::BoardEnvironment(board);
    examples_test::GiveToBoardUser(board.dir.Path());
  }
  std::string DropFile() const { return board.dir / "DOORS/HELLO/DOOR32.SYS"; }
  std::string HgearsLog() const { return board.dir / "log/hgears.log"; }
  // door.sh and its door where the service's header installs them, in the
  // board's bin directory.
  std::string InstallDoorScripts() const {
    const auto bin = board.dir.Path() / "bin";
    std::filesystem::create_directories(bin);
    for (const char* name : {"door.sh", "hello-door.py"}) {
      std::filesystem::copy_file(InstalledExample(name), bin / name);
    }
    return bin / "door.sh";
  }
  door_cycle::Board board;
  std::map<std::string, std::string> env;
};

std::string Diagnostics(const HelloBoard& hello, const std::string& got) {
  return got + testing_support::ReadFile(hello.board.dir / "front-end.out") +
         (testing_support::Exists(hello.HgearsLog()) ? testing_support::ReadFile(hello.HgearsLog()) : "");
}

// What the caller got, and the door log with its door start and the logout
// of door `door` (door.sh's default, the hello door of the made board).
void ExpectCallerServed(const HelloBoard& hello, const std::string& got, const std::string& door = "4") {
  ASSERT_TRUE(testing_support::Exists(hello.DropFile())) << Diagnostics(hello, got);
  const std::string minutes = examples_test::DropFileLine(hello.DropFile(), 9);
  EXPECT_EQ(got, examples_test::Banner(minutes) + examples_test::HelloDoorText("JOHN DOE", minutes))
      << Diagnostics(hello, got);
  const auto log = door_cycle::Lines(testing_support::ReadFile(hello.board.HostFile("hgeardor.log")));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].rfind("I I ", 0), 0u) << log[0];
  EXPECT_EQ(log[1].rfind(door + " ", 0), 0u) << log[1];
  EXPECT_EQ(log[1].substr(log[1].size() - 11), " JOHN DOE M") << log[1];
  EXPECT_FALSE(testing_support::Exists(hello.board.HostFile("hgeardor.tim")));
  const std::string sessions = testing_support::ReadFile(hello.board.HostFile("hgeardor.jsonl"));
  EXPECT_EQ(std::count(sessions.begin(), sessions.end(), '\n'), 1) << sessions;
  EXPECT_NE(sessions.find("\"door\":" + door + ",\"type\":\"DOOR32\""), std::string::npos) << sessions;
  EXPECT_NE(sessions.find("\"ended\":\"exited\",\"status\":0,"), std::string::npos) << sessions;
  // door.sh logged hgears's lines and nothing of its own.
  EXPECT_EQ(testing_support::ReadFile(hello.HgearsLog()).find("door.sh: "), std::string::npos)
      << testing_support::ReadFile(hello.HgearsLog());
  for (const char* written : {"GT", "DOORS", "log"}) examples_test::ExpectOwnedByBoardUser(hello.board.dir / written);
}

// socat-listener.sh, started as root, on a port of the kernel's choice.
int StartSocatListener(const HelloBoard& hello, std::map<std::string, std::string> env,
                       std::unique_ptr<examples_test::FrontEnd>& listener) {
  const std::string socatLog = hello.board.dir / "socat.log";
  env["LISTEN_PORT"] = "0";
  env["LISTEN_LOG"] = socatLog;
  listener = std::make_unique<examples_test::FrontEnd>(std::vector<std::string>{InstalledExample("socat-listener.sh")},
                                                       env, hello.board.dir / "front-end.out");
  return examples_test::SocatPort(socatLog);
}

TEST(ExampleFrontEnds, SocatListenerRunsTheDoorScriptForACallerAsTheBoardsUser) {
  HelloBoard hello;
  std::unique_ptr<examples_test::FrontEnd> listener;
  const int port = StartSocatListener(hello, hello.env, listener);
  ASSERT_NE(port, 0) << testing_support::ReadFile(hello.board.dir / "front-end.out");

  const std::string got = examples_test::TalkToHelloDoor(port);
  ExpectCallerServed(hello, got);
  // The door took the connection from DOOR32.SYS: a socket, descriptor 3.
  EXPECT_EQ(examples_test::DropFileLine(hello.DropFile(), 1), "2");
  EXPECT_EQ(examples_test::DropFileLine(hello.DropFile(), 2), "3");
  examples_test::ExpectOwnedByBoardUser(hello.board.dir / "socat.log");
}

// The connection behind another port than GT.CNF's CM 2: the caller gets
// no banner, and the door is not started on a line that is not there; the
// caller hears so in one line, door.sh says why in lines of its own, and
// the door start is logged out.
TEST(ExampleFrontEnds, ABannerThatCouldNotGoOutIsALineOfDoorShsOwn) {
  HelloBoard hello;
  auto env = hello.env;
  env["DOOR_COM"] = "1";
  env["HGEARS_COM2"] = hello.board.dir / "no-modem";  // never the machine's /dev/ttyS1
  std::unique_ptr<examples_test::FrontEnd> listener;
  const int port = StartSocatListener(hello, env, listener);
  ASSERT_NE(port, 0) << testing_support::ReadFile(hello.board.dir / "front-end.out");

  const std::string got = examples_test::TalkToHelloDoor(port);
  ASSERT_TRUE(testing_support::Exists(hello.DropFile())) << Diagnostics(hello, got);
  EXPECT_EQ(got, "\r\nThis door cannot be started just now; the sysop has been told.\r\n");
  const std::string log = testing_support::ReadFile(hello.HgearsLog());
  EXPECT_NE(log.find(" door.sh: the caller got no banner: Unable to open COM2: at 2400 baud! COM2 line " +
                     hello.board.dir / "no-modem" +
                     " cannot be opened: No such file or directory The connection is behind COM1 (DOOR_COM);"
                     " it must be the port of GT.CNF's CM line\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("hgears: the caller's line " + hello.board.dir / "no-modem" +
                     " cannot be opened: No such file or directory: the door is not started\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(" door.sh: no door started (exit code 123; see hgears's lines above)\n"), std::string::npos)
      << log;
  EXPECT_EQ(door_cycle::Lines(testing_support::ReadFile(hello.board.HostFile("hgeardor.log"))).size(), 2u);
  EXPECT_FALSE(testing_support::Exists(hello.board.HostFile("hgeardor.tim")));
}

std::map<std::string, std::string> ServiceEnvironment(const HelloBoard& hello, const std::string& serviceUnit) {
  auto env = examples_test::UnitEnvironment(serviceUnit);
  for (const auto& [name, value] : hello.env) env[name] = value;
  env["DOOR_DIR"] = hello.board.dir / "DOORS/HELLO";
  return env;
}

std::string ServeOneCaller(const HelloBoard& hello, const std::vector<std::string>& command,
                           const std::map<std::string, std::string>& env) {
  int port = 0;
  const int listening = examples_test::ListeningSocket(port);
  examples_test::FrontEnd activator(command, env, hello.board.dir / "front-end.out", listening);
  close(listening);
  return examples_test::TalkToHelloDoor(port);
}

TEST(ExampleFrontEnds, SystemdUnitsHandTheConnectionToTheServiceAsDescriptor3) {
  const std::string socketUnit = InstalledExample("hatchgear-door.socket");
  const std::string serviceUnit = InstalledExample("hatchgear-door@.service");
  EXPECT_EQ(examples_test::UnitValue(socketUnit, "Accept"), "yes");
  testing_support::ProgramRun verify;
  verify.command = {"systemd-analyze", "verify", socketUnit, serviceUnit};
  const auto verified = testing_support::RunProgram(verify);
  EXPECT_EQ(verified.exitCode, 0) << verified.output;

  HelloBoard hello;
  hello.InstallDoorScripts();
  const auto env = ServiceEnvironment(hello, serviceUnit);
  const std::string got = ServeOneCaller(hello, examples_test::SocketActivator(env, examples_test::DoorServiceCommand(serviceUnit, env)), env);
  ExpectCallerServed(hello, got, env.at("DOOR_NUMBER"));
  EXPECT_EQ(examples_test::DropFileLine(hello.DropFile(), 2), "3");
}

// runuser forks: the script's process is not the one LISTEN_PID names, and
// the connection is still descriptor 3.
TEST(ExampleFrontEnds, DoorShFindsTheSocketUnitsConnectionBehindAWrapperThatForks) {
  HelloBoard hello;
  const std::string doorScript = hello.InstallDoorScripts();
  const auto env = ServiceEnvironment(hello, InstalledExample("hatchgear-door@.service"));
  const std::string got =
      ServeOneCaller(hello, examples_test::SocketActivator(env, {"/usr/sbin/runuser", "-u", "nobody", "--", "/bin/sh", doorScript}), env);
  ExpectCallerServed(hello, got);
  EXPECT_EQ(examples_test::DropFileLine(hello.DropFile(), 2), "3");
}

// No connection on descriptor 3 nor on standard input: one line says what
// door.sh found, and no door starts.
TEST(ExampleFrontEnds, DoorShWithoutAConnectionLogsWhatItFoundAndStartsNoDoor) {
  HelloBoard hello;
  const std::string doorScript = hello.InstallDoorScripts();
  testing_support::ProgramRun run;
  run.command = {"/bin/sh", "-c", "exec /bin/sh \"$0\" </dev/null 3<&-", doorScript};
  run.env = hello.env;
  run.env["LISTEN_FDS"] = "1";
  run.env["LISTEN_PID"] = "1";
  run.timeoutSeconds = 60;
  const auto result = testing_support::RunProgram(run);
  EXPECT_EQ(result.exitCode, 1) << result.output;
  EXPECT_FALSE(testing_support::Exists(hello.DropFile()));
  const std::string log = testing_support::ReadFile(hello.HgearsLog());
  EXPECT_NE(log.find(" door.sh: no caller's connection: descriptor 3 is closed (LISTEN_FDS=1) and standard input"
                     " is /dev/null; a front end hands it over as standard input or, with LISTEN_FDS=1, as"
                     " descriptor 3\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("Hatchgear"), std::string::npos) << "no hgears run: " << log;
  examples_test::ExpectOwnedByBoardUser(hello.board.dir / "log");
}

// The units' sandbox, as systemd-analyze rates it from the installed files.
TEST(ExampleFrontEnds, TheServicesAreSandboxed) {
  for (const char* unit : {"hatchgear-door@.service", "hatchgear-bulletins.service"}) {
    testing_support::ProgramRun security;
    security.command = {"systemd-analyze", "security", "--offline=yes", InstalledExample(unit)};
    const auto rated = testing_support::RunProgram(security);
    EXPECT_EQ(rated.exitCode, 0) << rated.output;
    const std::size_t at = rated.output.find("Overall exposure level for ");
    ASSERT_NE(at, std::string::npos) << rated.output;
    const std::size_t score = rated.output.find(": ", at) + 2;
    EXPECT_LE(std::stod(rated.output.substr(score)), 4.0) << rated.output.substr(at);
    EXPECT_NE(rated.output.find(" SAFE", score), std::string::npos) << rated.output.substr(at);
  }
}

}  // namespace
