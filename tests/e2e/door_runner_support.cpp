/*
 * Runs a door session over a socketpair and checks what it left on the board. SocketSession keeps
 * the caller's end, hands the other end to hgears by descriptor number, and uses one thread to run
 * the program and another to collect what the caller receives. Wait joins both, and only then are
 * the result and the received text settled. ExpectOneSessionLogged belongs after the session's
 * end, since it expects the door's processes and timer to be gone.
 */
#include "door_runner_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>

#include "line_support.h"

namespace runner_test {

void PrepareRunnerBoard(const door_cycle::Board& board) {
  line_test::PrepareBoard(board);
  // These settings start from the defaults again, so the board name has to be set here too.
  auto settings = hgears::DefaultSettings();
  settings.boardName = line_test::kBoardName;
  settings.enhancedLog = 0;
  board.WriteSettings(settings);
}

std::string WriteDoor(const door_cycle::Board& board, const std::string& name, const std::string& body) {
  const std::string path = board.dir / name;
  // The pid files are written before the body runs, so a test can wait for door.pid while the door
  // is still busy.
  testing_support::WriteFile(path, "#!/bin/sh\necho $$ > door.pid\necho $PPID > runner.pid\n" + body);
  chmod(path.c_str(), 0755);
  return path;
}

testing_support::ProgramRun RunnerRun(const door_cycle::Board& board, const std::vector<std::string>& command) {
  std::vector<std::string> parameters = {"GAP", "C:\\DOORS\\GAME", "--door", std::to_string(kDoor), "--"};
  parameters.insert(parameters.end(), command.begin(), command.end());
  // The empty time leaves the run on the real clock.
  testing_support::ProgramRun run = board.HgearsRun(parameters, "");
  run.timeoutSeconds = 60;
  return run;
}

SocketSession::SocketSession(door_cycle::Board& board, const std::vector<std::string>& command,
                             std::map<std::string, std::string> env) {
  int pair[2];
  EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  caller_ = pair[0];
  line_ = pair[1];
  // If hgears inherited the caller's end as well, closing it here would not hang up the line.
  fcntl(line_, F_SETFD, 0);  // only the line's end goes to hgears
  board.com2 = "fd:" + std::to_string(line_);
  testing_support::ProgramRun run = RunnerRun(board, command);
  for (auto& [name, value] : env) run.env[name] = value;
  // The run is captured by value because the local one is gone when the constructor returns.
  running_ = std::thread([this, run] {
    result_ = testing_support::RunProgram(run);
  });
  reading_ = std::thread([this] {
    pollfd ready{caller_, POLLIN, 0};
    // The 100 ms limit only makes the loop look again; it ends when recv returns 0, meaning the
    // other side is closed or the socket was shut down.
    while (poll(&ready, 1, 100) >= 0) {
      if ((ready.revents & POLLNVAL) != 0) return;
      if ((ready.revents & (POLLIN | POLLHUP)) == 0) continue;
      char buffer[4096];
      const ssize_t n = recv(caller_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n == 0) return;
      if (n > 0) got_.append(buffer, static_cast<std::size_t>(n));
    }
  });
}

void SocketSession::Type(const std::string& text) {
  // MSG_NOSIGNAL turns a write to a closed line into a failed expectation instead of a SIGPIPE
  // that ends the test program.
  EXPECT_EQ(send(caller_, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
}

void SocketSession::EndSending() { shutdown(caller_, SHUT_WR); }

void SocketSession::HangUp() {
  // The reader stops at its next look: the descriptor is shut for it first.
  shutdown(caller_, SHUT_RDWR);
  // Joined before the close, so the reader never polls a descriptor number that has been reused.
  if (reading_.joinable()) reading_.join();
  close(caller_);
  caller_ = -1;
}

testing_support::ProgramResult SocketSession::Wait() {
  if (running_.joinable()) running_.join();
  // This process holds its own copy of the line's end. Until it is closed the reader gets no end
  // of file, and the join below would hang.
  close(line_);
  line_ = -1;
  if (caller_ >= 0) {
    if (reading_.joinable()) reading_.join();
    close(caller_);
    caller_ = -1;
  }
  return result_;
}

// Destroying a thread that is still joinable ends the program, so a session left without Wait is
// joined here. After an earlier Wait there is nothing left to join.
SocketSession::~SocketSession() { Wait(); }

int WaitForPid(const std::string& path) {
  for (int i = 0; i < 200; ++i) {
    std::ifstream file(path);
    int pid = 0;
    // The file may exist before its number is written; the read then fails and the next round
    // opens it afresh.
    if (file >> pid && pid > 0) return pid;
    usleep(50'000);
  }
  return 0;
}

std::string SessionLog(const door_cycle::Board& board) {
  const std::string path = board.HostFile("hgeardor.jsonl");
  return testing_support::Exists(path) ? testing_support::ReadFile(path) : std::string();
}

void ExpectOneSessionLogged(const door_cycle::Board& board, const std::string& ended) {
  const int door = WaitForPid(board.doorDir + "door.pid");
  ASSERT_NE(door, 0) << "the door never ran";
  errno = 0;
  // A negative pid addresses the process group and signal 0 only tests for it, so ESRCH means no
  // member is left. This relies on the door leading a group numbered by its own pid.
  EXPECT_TRUE(kill(-door, 0) != 0 && errno == ESRCH) << "the door's process group is still there";

  const std::vector<std::string> log = door_cycle::Lines(testing_support::ReadFile(board.HostFile("hgeardor.log")));
  int starts = 0, logouts = 0;
  for (const std::string& line : log) {
    if (line.rfind("I I ", 0) == 0) ++starts;
    // The space after the number keeps door 30 from counting as door 3.
    if (line.rfind(std::to_string(kDoor) + " ", 0) == 0) ++logouts;
  }
  EXPECT_EQ(starts, 1) << testing_support::ReadFile(board.HostFile("hgeardor.log"));
  EXPECT_EQ(logouts, 1) << testing_support::ReadFile(board.HostFile("hgeardor.log"));
  const std::string gtLog = testing_support::ReadFile(board.HostFile("GT.LOG"));
  std::size_t hostLines = 0;
  // The number is spelled out here, so this text has to change along with kDoor.
  for (std::size_t at = gtLog.find("Door #3,"); at != std::string::npos; at = gtLog.find("Door #3,", at + 1))
    ++hostLines;
  EXPECT_EQ(hostLines, 1u) << gtLog;
  const std::string sessions = SessionLog(board);
  EXPECT_EQ(std::count(sessions.begin(), sessions.end(), '\n'), 1) << sessions;
  EXPECT_NE(sessions.find("\"ended\":\"" + ended + "\""), std::string::npos) << sessions;
  EXPECT_FALSE(testing_support::Exists(board.HostFile("hgeardor.tim")));
}

}  // namespace runner_test
