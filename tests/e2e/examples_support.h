#pragma once
// The shipped examples run as a sysop runs them: from the tree the build
// installed under installed/usr (share/doc/hatchgear/examples, with its
// hgears and hgearlog first on PATH), against a board in the test's own
// temporary directory, their settings given in the environment.

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "door_cycle_support.h"
#include "line_support.h"

namespace examples_test {

// Paths in the installed tree.
std::string InstalledExample(const std::string& name);
std::string InstalledBin();

// The board's user of the examples' tests (nobody, whose group is nogroup):
// the examples, started as root, run as this user.
inline constexpr const char* kBoardUser = "65534";
inline constexpr uid_t kBoardUid = 65534;

// The environment every example runs with: PATH with the installed programs
// first, the board of `board` as drive C: with its host directory, and its
// user.
std::map<std::string, std::string> BoardEnvironment(const door_cycle::Board& board);

// Everything under `dir`, and `dir`, given to the board's user, as a sysop
// makes a board that user's.
void GiveToBoardUser(const std::string& dir);
// `path`, and every file and directory under it, is the board user's (or
// `owner`'s): a run left no file of root's in the board.
void ExpectOwnedByBoardUser(const std::string& path, uid_t owner = kBoardUid);

// A long-running program (a front end) in a process group of its own, with
// its standard output and error in `logPath`; `listening`, when not -1, is
// handed to it as descriptor 3 with LISTEN_FDS=1 and LISTEN_PID set, as
// systemd hands a socket unit's socket to its service. Ended, with all it
// started, when the object goes.
class FrontEnd {
 public:
  FrontEnd(std::vector<std::string> command, std::map<std::string, std::string> env,
           const std::string& logPath, int listening = -1);
  ~FrontEnd();
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;

 private:
  pid_t pid_ = -1;
};

using line_test::SocatPort;

// A loopback listening socket on a port of the kernel's choice, and its port.
int ListeningSocket(int& port);

using line_test::Connect;

// Reads until `mark` has arrived (or the connection ends, or 20 seconds pass
// without a byte), returns everything read.
std::string ReadUntil(int fd, const std::string& mark);

// The caller's side of the hello door: everything up to its prompt, then
// Enter, then everything to the end of the connection.
std::string TalkToHelloDoor(int port);

// The three-line banner that the board's caller JOHN gets, with `minutes` in
// the door (the minutes come from the clock, as the drop file tells them),
// on the board of that name.
std::string Banner(const std::string& minutes, const std::string& boardName = line_test::kBoardName);

// Line `number` (from 1) of a CR LF file.
std::string DropFileLine(const std::string& path, std::size_t number);

// The hello door's bytes for a caller with ANSI.
std::string HelloDoorText(const std::string& name, const std::string& minutes);

// A systemd unit's Environment= assignments, and its ExecStart= split into
// words with ${NAME} expanded from `env` as systemd expands it, and a bare
// command name found on the PATH of `env`.
std::map<std::string, std::string> UnitEnvironment(const std::string& unitPath);
std::vector<std::string> UnitExecStart(const std::string& unitPath, const std::map<std::string, std::string>& env);
// The value of the first `key=` line of a unit or settings file.
std::string UnitValue(const std::string& unitPath, const std::string& key);

// The door service's ExecStart as systemd runs it: as the unit's user (the
// tests' board user in place of bbs), with NoNewPrivileges= and
// PrivateNetwork= (a network namespace of its own, where the connection
// accepted outside still works); `inside` goes in front of the ExecStart,
// as the service's own (a tracer).
std::vector<std::string> DoorServiceCommand(const std::string& serviceUnit, const std::map<std::string, std::string>& env,
                                            const std::vector<std::string>& inside = {});
// systemd-socket-activate with Accept=yes running `service`, with `env` as
// systemd gives a service its Environment= lines.
std::vector<std::string> SocketActivator(const std::map<std::string, std::string>& env,
                                         const std::vector<std::string>& service);

}  // namespace examples_test
