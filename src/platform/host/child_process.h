#pragma once
// Child processes of a program that supervises another one (the door
// runner, the node front end): started with posix_spawn, each in its own
// process group when asked, with the descriptors and environment given, and
// every signal the parent blocks or ignores back at its default (or by fork,
// with an exec or as a run of the same program); watched through a pidfd,
// so that its end can wait in one poll with other events; ended by signals
// to it or to its whole process group.

#include <signal.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/host/file_opening.h"

namespace platform {

// The signals a supervisor sends, by what they ask of a child: to hang up
// (the caller went), to end, to end without a say.
inline constexpr int kHangUpSignal = SIGHUP;
inline constexpr int kEndSignal = SIGTERM;
inline constexpr int kKillSignal = SIGKILL;

// A program's work from its main, for a child that is a run of the program.
using ProgramEntry = int (*)(int argc, char** argv);

struct ChildSpec {
  std::string program;             // a path, or a name looked up on PATH
  std::vector<std::string> argv;   // argv[0] included
  std::vector<std::string> environment;  // NAME=value, the whole environment
  std::string directory;           // empty: the parent's
  bool newProcessGroup = false;
  // Descriptor `from` becomes descriptor `to` in the child (from == to: kept
  // open across the exec even when marked close-on-exec).
  struct Dup {
    int from;
    int to;
  };
  std::vector<Dup> descriptors;
};

// A child made by fork and exec for a program that keeps its own ways with
// signals: the descriptors set up in the order given, every descriptor from
// `closeFrom` up closed, the stop signals (SIGTERM, SIGHUP, SIGINT) and
// SIGPIPE back at their default, every other signal and the signal mask
// left as they are here.
struct ExecSpec {
  // As a Dup's `from`: /dev/null, opened for reading in the child where the
  // dup is made (at the lowest free number, which `closeFrom` then closes).
  static constexpr int kNullDevice = -2;

  std::string program;                     // a path, or a name looked up on PATH
  std::vector<std::string> argv;           // argv[0] included
  std::vector<std::string> environment;    // NAME=value, the whole environment
  std::vector<ChildSpec::Dup> descriptors;  // as in ChildSpec; made one after the other
  int closeFrom = -1;                      // -1: none closed but the close-on-exec ones
};

// How a child ended: its exit code, or the signal that killed it.
struct ChildEnd {
  std::optional<int> status;
  std::optional<int> signal;
};

class Child {
 public:
  // Starts it; nullopt with `error` (an errno) when it could not be run (no
  // such program, not executable, a directory that is not there).
  static std::optional<Child> Spawn(const ChildSpec& spec, int* error);
  // Starts a run of this same program by fork alone, saving the exec and
  // the C library's start-up: the child is made what the exec of
  // `spec.program` would have made it (spec.argv, spec.environment, the
  // descriptors, the directory and group; every close-on-exec descriptor
  // closed, every signal unblocked and at its default) and then ends with
  // exit(entry(argc, argv)). nullopt with `error` when it cannot be forked
  // soundly (this process has other threads) or fork failed: Spawn then.
  // Only for a process that has changed nothing else process-wide that a
  // fresh run would not have (no signal handler, no timer, no locale).
  static std::optional<Child> Fork(const ChildSpec& spec, ProgramEntry entry, int* error);
  // Starts it by fork and exec. Everything the child needs is made before
  // the fork, so that between the fork and the exec it calls nothing that
  // allocates or takes a lock. A program that cannot be run ends the child
  // with exit code 127; nullopt with `error` only when the fork fails.
  static std::optional<Child> Exec(const ExecSpec& spec, int* error);
  Child(Child&& other) noexcept;
  Child& operator=(Child&&) = delete;
  Child(const Child&) = delete;
  ~Child();

  pid_t Pid() const { return pid_; }
  // Readable (POLLIN) once the child has ended.
  int EndDescriptor() const { return pidfd_; }
  // Its end once it has ended, reaping it; nullopt while it runs.
  std::optional<ChildEnd> EndIfOver();
  // Waits for its end.
  ChildEnd Wait();
  // Sends `signal` to the child alone, while it has not been reaped; false
  // when it could not be sent.
  bool Signal(int signal);

 private:
  Child(pid_t pid, int pidfd) : pid_(pid), pidfd_(pidfd) {}
  // The child `pid`, just started and not yet reaped, watched through a pidfd.
  static Child Watched(pid_t pid);
  pid_t pid_ = -1;
  int pidfd_ = -1;
  std::optional<ChildEnd> end_;
};

// Two ends of a channel to a child, both closed at an exec unless passed on.
struct DescriptorPair {
  host::Descriptor ours;
  host::Descriptor theirs;
};
// A pipe: the child writes into `theirs`, this process reads `ours`.
std::optional<DescriptorPair> OpenPipe();
// A pair of connected stream sockets (AF_UNIX).
std::optional<DescriptorPair> OpenSocketPair();

// Sends `signal` to every process of the group; false when none is left.
bool SignalProcessGroup(pid_t group, int signal);
// Whether any process of the group is left (a zombie not yet reaped counts).
bool ProcessGroupAlive(pid_t group);
// Reaps every ended child that no Child object waits for (members of a door's
// group left to this process as their subreaper).
void ReapOrphans(pid_t except);
// Makes this process the reaper of its descendants' orphans, so that what a
// child leaves running stays in reach.
void BecomeSubreaper();

// Makes `group` the foreground process group of the terminal on `fd` when
// it is this process's controlling terminal (a door on a local call reads
// the keyboard without being stopped), and wakes the group in case it
// tried before; returns the group to give it back to, or -1 when nothing
// was changed.
pid_t GiveTerminal(int fd, pid_t group);
// Gives the terminal back to `group` (from GiveTerminal; -1: nothing).
void TakeTerminalBack(int fd, pid_t group);

// The environment of this process as NAME=value texts.
std::vector<std::string> ProcessEnvironment();
// "SIGHUP", "SIGSEGV", ..., or "signal N".
std::string SignalName(int signal);

}  // namespace platform
