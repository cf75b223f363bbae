// The door runner through the built hgears, on a socketpair as the caller's
// line: however the door ends (by itself, a crash, the caller hanging up,
// the caller's time, the board stopping the runner), it is ended with its
// whole process group and logged out once, and the session log says how.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <sys/socket.h>

#include <sstream>
#include <thread>

#include "door_runner_support.h"
#include "line_support.h"

namespace {

using runner_test::ExpectOneSessionLogged;
using runner_test::SocketSession;
using runner_test::WriteDoor;

// Steps of 300 ms between SIGHUP, SIGTERM and SIGKILL, so no test waits 5 s.
const std::map<std::string, std::string> kShortSteps = {{"HGEARS_TEST_STOP_STEP_MS", "300"}};

class DoorRunner : public ::testing::Test {
 protected:
  void SetUp() override { runner_test::PrepareRunnerBoard(board); }
  door_cycle::Board board;
};

TEST_F(DoorRunner, TheDoorGetsTheLineTheTypeaheadAndItsPlaceholdersAndGivesItsExitCode) {
  const std::string door = WriteDoor(board, "door.sh",
                                     "printf '%s|' \"$@\"; pwd; echo 'for the sysop' >&2\n"
                                     "[ -S /proc/self/fd/$4 ] && echo socket-kept\n"
                                     "read line; echo \"typed:$line\"; cat; echo end-of-input; exit 7\n");
  SocketSession session(board, {door, "{node}", "{dir}", "{dropfile}", "{fd}", "{{x}}"});
  session.Type("hello\r\nmore");
  session.EndSending();  // the caller's end of sending is no hang-up
  const std::string fd = std::to_string(session.LineDescriptor());
  const auto result = session.Wait();
  EXPECT_EQ(result.exitCode, 7) << result.output;
  std::string dir = board.doorDir;
  dir.pop_back();
  const std::string expected = "1|" + dir + "|" + dir + "/DOOR.SYS|" + fd + "|{x}|" + dir +
                               "\nsocket-kept\ntyped:hello\r\nmoreend-of-input\n";
  // The banner, then the door's bytes.
  const std::string got = session.CallerGot();
  EXPECT_EQ(got.substr(0, 4), "\r\n\r\n");
  ASSERT_GE(got.size(), expected.size());
  EXPECT_EQ(got.substr(got.size() - expected.size()), expected);
  EXPECT_NE(result.output.find("for the sysop"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("Door #3 ended after 1 minute: the door exited with code 7"), std::string::npos)
      << result.output;
  ExpectOneSessionLogged(board, "exited");
  EXPECT_NE(runner_test::SessionLog(board).find("\"status\":7,\"signal\":null"), std::string::npos);
}

struct Ending {
  const char* name;
  const char* door;      // the door's script after its pid files
  bool hangUp;           // the caller hangs up once the door runs
  int stopRunner;        // a signal to the runner once the door runs, or 0
  const char* minuteMs;  // the length of the caller's minutes, or null
  const char* ended;
  int exitCode;
  const char* said;      // in the runner's line on how the door ended
};

const Ending kEndings[] = {
    {"HangUpEndedBySighup", "while :; do sleep 0.1; done\n", true, 0, nullptr, "hangup", 121,
     "the caller hung up (SIGHUP was enough)"},
    {"HangUpDoorIgnoresSighup", "trap '' HUP\nwhile :; do sleep 0.1; done\n", true, 0, nullptr, "hangup", 121,
     "the caller hung up (SIGTERM was needed)"},
    {"HangUpDoorIgnoresSigterm", "trap '' HUP TERM\nwhile :; do sleep 0.1; done\n", true, 0, nullptr,
     "hangup", 121, "the caller hung up (SIGKILL was needed)"},
    {"TimeUpDoorNeverExits", "exec sleep 1000\n", false, 0, "200", "timeup", 120,
     "the caller's time ran out (SIGHUP was enough)"},
    {"Crash", "kill -SEGV $$\n", false, 0, nullptr, "crashed", 139, "the door crashed (SIGSEGV)"},
    {"RunnerStoppedBySigterm", "trap '' HUP\nwhile :; do sleep 0.1; done\n", false, SIGTERM, nullptr, "stopped",
     122, "the board stopped it (SIGTERM was needed)"},
    {"RunnerStoppedBySighup", "while :; do sleep 0.1; done\n", false, SIGHUP, nullptr, "stopped", 122,
     "the board stopped it (SIGHUP was enough)"},
    {"RunnerStoppedBySigint", "while :; do sleep 0.1; done\n", false, SIGINT, nullptr, "stopped", 122,
     "the board stopped it (SIGHUP was enough)"},
};

class DoorRunnerEndings : public DoorRunner, public ::testing::WithParamInterface<Ending> {};

TEST_P(DoorRunnerEndings, TheGroupEndsAndTheSessionIsLoggedOnce) {
  const Ending& ending = GetParam();
  // What the door leaves running in its group ends with it.
  const std::string door = WriteDoor(board, "door.sh", std::string("sleep 1000 &\n") + ending.door);
  std::map<std::string, std::string> env = kShortSteps;
  if (ending.minuteMs != nullptr) env["HGEARS_TEST_MINUTE_MS"] = ending.minuteMs;
  SocketSession session(board, {door}, env);
  const int runner = runner_test::WaitForPid(board.doorDir + "runner.pid");
  ASSERT_NE(runner, 0);
  if (ending.hangUp) session.HangUp();
  if (ending.stopRunner != 0) kill(runner, ending.stopRunner);
  const auto result = session.Wait();
  EXPECT_EQ(result.exitCode, ending.exitCode) << result.output;
  EXPECT_NE(result.output.find(std::string("Door #3 ended after 1 minute: ") + ending.said), std::string::npos)
      << result.output;
  ExpectOneSessionLogged(board, ending.ended);
  if (std::string(ending.ended) == "timeup") {
    EXPECT_NE(session.CallerGot().find("\r\nYour time is used up for this call.\r\n"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Each, DoorRunnerEndings, ::testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

// Killed itself, the runner cannot log the door out: the timer stays for
// the logout run by hand, which logs the minutes once.
TEST_F(DoorRunner, KilledWithSigkillTheRunnerLeavesTheTimerForALogout) {
  const std::string door = WriteDoor(board, "door.sh", "exec sleep 2\n");
  SocketSession session(board, {door});
  const int runner = runner_test::WaitForPid(board.doorDir + "runner.pid");
  ASSERT_NE(runner, 0);
  kill(runner, SIGKILL);
  const auto result = session.Wait();
  EXPECT_EQ(result.exitCode, 128 + SIGKILL);
  EXPECT_TRUE(testing_support::Exists(board.HostFile("hgeardor.tim")));
  EXPECT_EQ(runner_test::SessionLog(board), "");
  const auto logout = board.Hgears({"/OUT:3"}, "");
  EXPECT_EQ(logout.exitCode, 0) << logout.output;
  EXPECT_FALSE(testing_support::Exists(board.HostFile("hgeardor.tim")));
}

TEST_F(DoorRunner, AnUnknownPlaceholderIsRefusedBeforeAnythingIsWritten) {
  const auto result = testing_support::RunProgram(runner_test::RunnerRun(board, {"/bin/true", "{user}"}));
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.output.find("unknown placeholder {user}"), std::string::npos) << result.output;
  EXPECT_FALSE(testing_support::Exists(board.doorDir + "DOOR.SYS"));
  EXPECT_FALSE(testing_support::Exists(board.HostFile("hgeardor.tim")));
  EXPECT_FALSE(testing_support::Exists(board.HostFile("hgeardor.log")));
}

// BBSDEV.DRP, as the door start of that type writes it: the door finds it
// through BBSDEV_DRP, and it is gone after the door.
std::string BbsdevDrp(const std::string& type, const std::string& parameter) {
  return "1.0\r\n" + type + "\r\n" + parameter + "\r\nJOHN DOE\r\n2\r\n80\r\n24\r\nY\r\nN\r\n\r\n\r\nIBM437\r\n";
}

TEST_F(DoorRunner, BbsdevDrpIsNamedInTheEnvironmentAndDeletedAfterTheDoor) {
  const std::string door = WriteDoor(board, "door.sh", "echo \"drp:$BBSDEV_DRP\"; sed -n 2p \"$BBSDEV_DRP\"\n");
  // The session's socketpair takes the two lowest free descriptors; the
  // line is the second.
  const int socketNumber = line_test::FreeDescriptor() + 1;
  testing_support::WriteFile(board.doorDir + "bbsdev.drp", BbsdevDrp("socket", std::to_string(socketNumber)));
  SocketSession session(board, {door});
  const auto result = session.Wait();
  const std::string got = session.CallerGot();
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(got.find("drp:" + board.doorDir + "bbsdev.drp\nsocket\r\n"), std::string::npos) << got;
  EXPECT_FALSE(testing_support::Exists(board.doorDir + "bbsdev.drp"));
  ExpectOneSessionLogged(board, "exited");
}

struct Mismatch {
  const char* name;
  const char* type;
  const char* parameter;  // "+1": the socket's number plus one
  const char* said;
};

const Mismatch kMismatches[] = {
    {"SocketElsewhere", "socket", "+1", "BBSDEV.DRP says a socket at descriptor"},
    {"Local", "local", "", "BBSDEV.DRP says a local call, but the caller's line is the socket at descriptor"},
};

class DoorRunnerLineCheck : public DoorRunner, public ::testing::WithParamInterface<Mismatch> {};

TEST_P(DoorRunnerLineCheck, ADropFileThatNamesAnotherLineStopsTheDoorAndItIsLoggedOut) {
  const Mismatch& mismatch = GetParam();
  const std::string door = WriteDoor(board, "door.sh", "echo ran > ran\n");
  const int socketNumber = line_test::FreeDescriptor() + 1;  // the session's line, made second
  const std::string parameter = std::string(mismatch.parameter) == "+1" ? std::to_string(socketNumber + 1) : "";
  testing_support::WriteFile(board.doorDir + "BBSDEV.DRP", BbsdevDrp(mismatch.type, parameter));
  SocketSession session(board, {door});
  const auto result = session.Wait();
  EXPECT_EQ(result.exitCode, 123) << result.output;
  EXPECT_NE(result.output.find(mismatch.said), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("the door is not started"), std::string::npos) << result.output;
  EXPECT_FALSE(testing_support::Exists(board.doorDir + "ran"));
  EXPECT_FALSE(testing_support::Exists(board.doorDir + "BBSDEV.DRP"));
  EXPECT_FALSE(testing_support::Exists(board.HostFile("hgeardor.tim")));
  EXPECT_EQ(runner_test::SessionLog(board), "");
}

INSTANTIATE_TEST_SUITE_P(Each, DoorRunnerLineCheck, ::testing::ValuesIn(kMismatches),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The door run of hgears(1)'s examples, taken from the installed page as
// man shows it, runs as it stands.
TEST_F(DoorRunner, TheManualPagesExampleRuns) {
  testing_support::ProgramRun page;
  page.command = {"man", "-l", std::string(HGEARS_INSTALLED_DIR) + "/share/man/man1/hgears.1.gz"};
  page.env = {{"MANWIDTH", "200"}, {"MAN_KEEP_FORMATTING", ""}};
  const std::string shown = testing_support::RunProgram(page).output;
  const std::size_t at = shown.find("hgears GAP 'C:\\DOORS\\GAME' --door 2 -- ");
  ASSERT_NE(at, std::string::npos) << shown;
  std::istringstream words(shown.substr(at, shown.find('\n', at) - at));
  std::vector<std::string> command;
  for (std::string word; words >> word;) {
    if (word.size() > 1 && word.front() == '\'' && word.back() == '\'') word = word.substr(1, word.size() - 2);
    command.push_back(word);
  }
  ASSERT_EQ(command.size(), 9u);
  WriteDoor(board, "DOORS/GAME/GAME", "printf '%s|' \"$@\" > args\n");
  command.erase(command.begin());  // the program: the built one
  int line[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, line), 0);
  line_test::Inheritable(line[1]);
  board.com2 = "fd:" + std::to_string(line[1]);
  testing_support::ProgramRun run = board.HgearsRun(command, "");
  run.timeoutSeconds = 60;
  const auto result = testing_support::RunProgram(run);
  close(line[0]);
  close(line[1]);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(testing_support::ReadFile(board.doorDir + "args"), "-n|1|");
  EXPECT_NE(runner_test::SessionLog(board).find("\"door\":2,\"type\":\"GAP\""), std::string::npos);
}

}  // namespace

namespace {

// A pty behind COM2, as a modem's device would be: the door gets it as its
// terminal, and the caller's side closing is a hang-up.
TEST_F(DoorRunner, APtyLineIsTheDoorsTerminalAndItsHangUpEndsTheDoor) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  fcntl(master, F_SETFD, FD_CLOEXEC);  // the caller's side stays the test's alone
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  board.com2 = ptsname(master);
  // Held open, so the line stays up between the door start and the door.
  const int slave = open(board.com2.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios raw{};
  tcgetattr(master, &raw);
  cfmakeraw(&raw);
  tcsetattr(master, TCSANOW, &raw);
  const std::string door =
      WriteDoor(board, "door.sh", "[ -t 0 ] && [ -t 1 ] && echo on-a-terminal\nwhile :; do sleep 0.1; done\n");
  testing_support::ProgramRun run = runner_test::RunnerRun(board, {door});
  for (const auto& [name, value] : kShortSteps) run.env[name] = value;
  testing_support::ProgramResult result;
  std::thread running([&] { result = testing_support::RunProgram(run); });
  std::string got;
  pollfd ready{master, POLLIN, 0};
  while (got.find("on-a-terminal") == std::string::npos && poll(&ready, 1, 10'000) == 1) {
    char buffer[4096];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  close(master);
  running.join();
  close(slave);
  EXPECT_NE(got.find("on-a-terminal"), std::string::npos) << got;
  EXPECT_EQ(result.exitCode, 121) << result.output;
  ExpectOneSessionLogged(board, "hangup");
}

}  // namespace
