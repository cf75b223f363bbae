// The doors keep within the installed door service's sandbox. The service's
// ExecStart runs as systemd runs it (its user, no new privileges, a network
// of its own) under strace, for the hello door and for the DOS door in
// DOSBox; every system call made is one that the unit's SystemCallFilter=
// lets through, every socket made is of a family RestrictAddressFamilies=
// allows, and every file opened for writing is in the board
// (ProtectSystem=strict with ReadWritePaths=; PrivateTmp=) or a device that
// PrivateDevices= leaves. systemd itself cannot run here, so this is what
// shows that the sandbox does not break a door.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "examples_support.h"
#include "line_support.h"

namespace {

using examples_test::InstalledExample;

std::vector<std::string> UnitValues(const std::string& unitPath, const std::string& key) {
  std::vector<std::string> values;
  std::istringstream text(testing_support::ReadFile(unitPath));
  for (std::string line; std::getline(text, line);) {
    if (line.rfind(key + "=", 0) == 0) values.push_back(line.substr(key.size() + 1));
  }
  return values;
}

// The system calls of a set such as @system-service, as systemd-analyze
// lists them, with the sets it names expanded.
void AddSyscalls(const std::string& set, std::set<std::string>& calls) {
  testing_support::ProgramRun run;
  run.command = {"systemd-analyze", "syscall-filter", set};
  const auto listed = testing_support::RunProgram(run);
  ASSERT_EQ(listed.exitCode, 0) << listed.output;
  std::istringstream lines(listed.output);
  std::string line;
  std::getline(lines, line);  // the set's own name
  for (std::string word; lines >> word;) {
    if (word[0] == '#') {
      std::getline(lines, line);
    } else if (word[0] == '@') {
      AddSyscalls(word, calls);
    } else {
      calls.insert(word);
    }
  }
}

// What the unit's SystemCallFilter= lines let through: the first lists what
// is allowed, a later one beginning with ~ takes sets away again.
std::set<std::string> AllowedSyscalls(const std::string& unitPath) {
  std::set<std::string> allowed;
  AddSyscalls("@default", allowed);
  for (const std::string& filter : UnitValues(unitPath, "SystemCallFilter")) {
    const bool denied = filter[0] == '~';
    std::istringstream words(denied ? filter.substr(1) : filter);
    for (std::string word; words >> word;) {
      std::set<std::string> calls;
      if (word[0] == '@') {
        AddSyscalls(word, calls);
      } else {
        calls.insert(word);
      }
      for (const auto& call : calls) denied ? void(allowed.erase(call)) : void(allowed.insert(call));
    }
  }
  return allowed;
}

struct Trace {
  std::set<std::string> calls;
  std::set<std::string> socketFamilies;
  std::set<std::string> writtenPaths;  // files opened for writing, as the kernel resolved them
};

Trace ReadTrace(const std::string& path) {
  Trace trace;
  const std::regex call(R"(^\d+ +([a-z0-9_]+)\((.*))");
  const std::regex family(R"(^(AF_[A-Z0-9]+))");
  const std::regex opened(R"(^(open|openat|creat)$)");
  const std::regex resolved(R"(= \d+<([^>]*)>$)");
  std::istringstream lines(testing_support::ReadFile(path));
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (!std::regex_search(line, match, call)) continue;
    const std::string name = match[1];
    const std::string arguments = match[2];
    trace.calls.insert(name);
    std::smatch found;
    if (name == "socket" && std::regex_search(arguments, found, family)) trace.socketFamilies.insert(found[1]);
    const bool writing = arguments.find("O_WRONLY") != std::string::npos ||
                         arguments.find("O_RDWR") != std::string::npos || name == "creat";
    if (std::regex_match(name, opened) && writing && std::regex_search(line, found, resolved)) {
      trace.writtenPaths.insert(found[1]);
    }
  }
  return trace;
}

// A board for the service with the hello door and the DOS door, its own.
struct ServiceBoard {
  ServiceBoard() {
    line_test::PrepareBoard(board);
    for (const char* door : {"DOORS/HELLO", "DOORS/HELLODOS"}) std::filesystem::create_directories(board.dir / door);
    std::filesystem::copy_file(InstalledExample("HELLODOS.BAT"), board.dir / "DOORS/HELLODOS/HELLODOS.BAT");
    examples_test::GiveToBoardUser(board.dir.Path());
    const auto bin = scripts.Path() / "bin";
    std::filesystem::create_directories(bin);
    std::filesystem::permissions(scripts.Path(), std::filesystem::perms(0755));
    for (const char* name : {"door.sh", "hello-door.py", "dosbox-door.sh"}) {
      std::filesystem::copy_file(InstalledExample(name), bin / name);
    }
    env = examples_test::UnitEnvironment(unit);
    for (const auto& [name, value] : examples_test::BoardEnvironment(board)) env[name] = value;
    env["BBS_DIR"] = scripts.Path();  // where ExecStart finds door.sh
    env["HGEARS_LOG"] = board.dir / "log/hgears.log";
    env["DOOR_DIR"] = board.dir / "DOORS/HELLO";
    env["DOSBOX_HOME"] = board.dir / "dosbox";
    // The leak checker of a sanitized build cannot run under strace.
    env["ASAN_OPTIONS"] = "detect_leaks=0";
  }

  // One caller served by the traced service; what the caller got.
  std::string Serve(bool hello) {
    std::vector<std::string> strace = {"strace", "-f", "-qq", "-y", "-o", board.dir / "trace", "--"};
    const auto command = examples_test::SocketActivator(env, examples_test::DoorServiceCommand(unit, env, strace));
    int port = 0;
    const int listening = examples_test::ListeningSocket(port);
    examples_test::FrontEnd activator(command, env, scripts / "front-end.out", listening);
    close(listening);
    if (hello) return examples_test::TalkToHelloDoor(port);
    const int caller = examples_test::Connect(port);
    std::string got = line_test::ReadToEnd(caller, 60'000);
    close(caller);
    return got;
  }

  void ExpectWithinTheSandbox() const {
    const Trace trace = ReadTrace(board.dir / "trace");
    ASSERT_TRUE(trace.calls.count("execve")) << testing_support::ReadFile(scripts / "front-end.out");
    const std::set<std::string> allowed = AllowedSyscalls(unit);
    for (const auto& call : trace.calls) EXPECT_TRUE(allowed.count(call)) << call << " is outside SystemCallFilter=";
    const std::string families = examples_test::UnitValue(unit, "RestrictAddressFamilies");
    for (const auto& family : trace.socketFamilies) {
      EXPECT_NE((" " + families + " ").find(" " + family + " "), std::string::npos) << family;
    }
    EXPECT_TRUE(trace.writtenPaths.count(board.dir / "log/hgears.log")) << "the trace shows no file written";
    const std::string boardDir = board.dir.Path().string() + "/";
    const std::set<std::string> devices = {"/dev/null", "/dev/zero", "/dev/full", "/dev/random", "/dev/urandom",
                                           "/dev/tty"};
    for (const auto& path : trace.writtenPaths) {
      EXPECT_TRUE(path.rfind(boardDir, 0) == 0 || devices.count(path) || path.rfind("/dev/pts/", 0) == 0)
          << path << " is written outside the board";
    }
  }

  const std::string unit = InstalledExample("hatchgear-door@.service");
  testing_support::TempDir scripts;  // root's, as installed
  door_cycle::Board board;
  std::map<std::string, std::string> env;
};

TEST(ExampleSandbox, TheHelloDoorKeepsWithinTheDoorServicesSandbox) {
  ServiceBoard service;
  const std::string got = service.Serve(true);
  const std::string dropFile = service.board.dir / "DOORS/HELLO/DOOR32.SYS";
  ASSERT_TRUE(testing_support::Exists(dropFile)) << got;
  const std::string minutes = examples_test::DropFileLine(dropFile, 9);
  EXPECT_EQ(got, examples_test::Banner(minutes) + examples_test::HelloDoorText("JOHN DOE", minutes));
  service.ExpectWithinTheSandbox();
}

TEST(ExampleSandbox, TheDosDoorKeepsWithinTheDoorServicesSandbox) {
  ServiceBoard service;
  service.env["DOOR_TYPE"] = "RBBS";
  service.env["DOOR_DIR"] = "C:\\DOORS\\HELLODOS";
  service.env["DOOR_NUMBER"] = "5";
  service.env["DOOR_COMMAND"] = service.scripts / "bin/dosbox-door.sh";
  const std::string got = service.Serve(false);
  const std::string dropFile = service.board.dir / "DOORS/HELLODOS/DORINFO1.DEF";
  ASSERT_TRUE(testing_support::Exists(dropFile)) << got;
  const std::string minutes = examples_test::DropFileLine(dropFile, 12);
  EXPECT_EQ(got, examples_test::Banner(minutes) + testing_support::ReadFile(dropFile));
  service.ExpectWithinTheSandbox();
}

}  // namespace
