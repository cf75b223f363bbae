#pragma once
// The door runner run through the built hgears on a board whose caller's
// line is a socketpair (or a real front end's connection), and what every
// session must leave behind: the door's process group gone, one start and
// one logout in the door log, one GT.LOG line, one session record with its
// ending, no timer.

#include <string>
#include <thread>

#include "door_cycle_support.h"

namespace runner_test {

// The door number every session here logs out.
inline constexpr int kDoor = 3;

// The banner board of line_support.h, with GT.LOG written at each logout.
void PrepareRunnerBoard(const door_cycle::Board& board);

// A door script in the board's directory: `body` for sh, after it has
// noted its process id in door.pid and its parent (the runner) in
// runner.pid, in the door directory it runs in.
std::string WriteDoor(const door_cycle::Board& board, const std::string& name, const std::string& body);

// hgears GAP C:\DOORS\GAME --door 3 -- COMMAND on the board.
testing_support::ProgramRun RunnerRun(const door_cycle::Board& board, const std::vector<std::string>& command);

// A session on a socketpair: the runner runs in a thread, the test holds
// the caller's end.
class SocketSession {
 public:
  SocketSession(door_cycle::Board& board, const std::vector<std::string>& command,
                std::map<std::string, std::string> env = {});
  ~SocketSession();
  // What the caller types (before the door starts: typeahead).
  void Type(const std::string& text);
  // The caller ends its sending side and goes on reading: no hang-up.
  void EndSending();
  // Closes the caller's end: the caller is gone.
  void HangUp();
  // Waits for the runner's end; reads what the caller got meanwhile.
  testing_support::ProgramResult Wait();
  const std::string& CallerGot() const { return got_; }
  int LineDescriptor() const { return line_; }

 private:
  int caller_ = -1;
  int line_ = -1;
  std::string got_;
  testing_support::ProgramResult result_;
  std::thread running_;
  std::thread reading_;
};

// Waits up to ten seconds for a file to hold a number; 0 when it does not.
int WaitForPid(const std::string& path);

// The session's traces on the board, checked as a whole; `ended` is the
// session log's keyword. The door's pid is read from door.pid.
void ExpectOneSessionLogged(const door_cycle::Board& board, const std::string& ended);

// The board's session log as it is.
std::string SessionLog(const door_cycle::Board& board);

}  // namespace runner_test
