// The installed front-end examples, each with its caller on a loopback
// port: socat-listener.sh, and the systemd units through
// systemd-socket-activate running the service's ExecStart. Both run door.sh
// with the hello door, so the caller gets hgears's banner, then the door's
// own bytes, and the logout's record reaches the door log.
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
    env["DOOR_COM"] = "2";  // the board's CM line
  }
  std::string DropFile() const { return board.dir / "DOORS/HELLO/DOOR32.SYS"; }
  door_cycle::Board board;
  std::map<std::string, std::string> env;
};

// What the caller got, and the door log with its door start and the logout
// of door `door`.
void ExpectCallerServed(const HelloBoard& hello, const std::string& got, const std::string& door) {
  const std::string hgearsLog = hello.board.dir / "log/hgears.log";
  ASSERT_TRUE(testing_support::Exists(hello.DropFile()))
      << got << testing_support::ReadFile(hello.board.dir / "front-end.out")
      << (testing_support::Exists(hgearsLog) ? testing_support::ReadFile(hgearsLog) : "");
  const std::string minutes = examples_test::DropFileLine(hello.DropFile(), 9);
  EXPECT_EQ(got, examples_test::Banner(minutes) + examples_test::HelloDoorText("JOHN DOE", minutes));
  const auto log = door_cycle::Lines(testing_support::ReadFile(hello.board.HostFile("hgeardor.log")));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].rfind("I I ", 0), 0u) << log[0];
  EXPECT_EQ(log[1].rfind(door + " ", 0), 0u) << log[1];
  EXPECT_EQ(log[1].substr(log[1].size() - 11), " JOHN DOE M") << log[1];
  EXPECT_FALSE(testing_support::Exists(hello.board.HostFile("hgeardor.tim")));
}

TEST(ExampleFrontEnds, SocatListenerRunsTheDoorScriptForACaller) {
  HelloBoard hello;
  const std::string socatLog = hello.board.dir / "socat.log";
  auto env = hello.env;
  env["LISTEN_PORT"] = "0";
  env["LISTEN_LOG"] = socatLog;
  examples_test::FrontEnd listener({InstalledExample("socat-listener.sh")}, env, hello.board.dir / "front-end.out");
  const int port = examples_test::SocatPort(socatLog);
  ASSERT_NE(port, 0) << testing_support::ReadFile(hello.board.dir / "front-end.out");

  const std::string got = examples_test::TalkToHelloDoor(port);
  ExpectCallerServed(hello, got, "1");
  // The door took the connection from DOOR32.SYS: a socket, descriptor 3.
  EXPECT_EQ(examples_test::DropFileLine(hello.DropFile(), 1), "2");
  EXPECT_EQ(examples_test::DropFileLine(hello.DropFile(), 2), "3");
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
  // The service runs door.sh from the board's bin directory, where its
  // header says to install it with its door.
  const auto bin = hello.board.dir.Path() / "bin";
  std::filesystem::create_directories(bin);
  for (const char* name : {"door.sh", "hello-door.py"}) {
    std::filesystem::copy_file(InstalledExample(name), bin / name);
  }
  auto env = examples_test::UnitEnvironment(serviceUnit);
  for (const auto& [name, value] : hello.env) env[name] = value;
  env["DOOR_DIR"] = hello.board.dir / "DOORS/HELLO";
  // As systemd gives the service its Environment= lines.
  std::vector<std::string> command = {"systemd-socket-activate", "--accept"};
  for (const auto& [name, value] : env) command.push_back("--setenv=" + name + "=" + value);
  for (const auto& word : examples_test::UnitExecStart(serviceUnit, env)) command.push_back(word);

  int port = 0;
  const int listening = examples_test::ListeningSocket(port);
  {
    examples_test::FrontEnd activator(command, env, hello.board.dir / "front-end.out", listening);
    close(listening);
    const std::string got = examples_test::TalkToHelloDoor(port);
    ExpectCallerServed(hello, got, env["DOOR_NUMBER"]);
  }
  EXPECT_EQ(examples_test::DropFileLine(hello.DropFile(), 2), "3")
      << testing_support::ReadFile(hello.board.dir / "front-end.out");
}

}  // namespace
