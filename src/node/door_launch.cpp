#include "node/door_launch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace hgnode {

namespace {

constexpr int kDoorDescriptor = 3;
constexpr std::size_t kBlock = 4096;
// What the caller sent that the door has not taken yet, at most: past it
// the caller's bytes wait in the kernel (and a hang-up is seen once the door
// reads again).
constexpr std::size_t kHeldForDoor = 16 * kBlock;

int OpenPidFd(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

[[noreturn]] void ExecRun(const std::string& hgears, const DoorSetting& door, const std::string& hostDirectory,
                          int comPort, int lineFd) {
  if (lineFd != kDoorDescriptor) {
    ::dup2(lineFd, kDoorDescriptor);
  } else {
    ::fcntl(kDoorDescriptor, F_SETFD, 0);
  }
  const int none = ::open("/dev/null", O_RDONLY);
  ::dup2(none, STDIN_FILENO);
  // hgears's console lines are the sysop's, never the caller's.
  ::dup2(STDERR_FILENO, STDOUT_FILENO);
  ::close_range(kDoorDescriptor + 1, ~0U, 0);
  ::setenv("GTPATH", hostDirectory.c_str(), 1);
  for (int port = 1; port <= 4; ++port) ::unsetenv(("HGEARS_COM" + std::to_string(port)).c_str());
  ::setenv(("HGEARS_COM" + std::to_string(comPort)).c_str(), ("fd:" + std::to_string(kDoorDescriptor)).c_str(), 1);
  std::vector<std::string> arguments = {hgears, door.type, door.directory, "--door", std::to_string(door.number), "--"};
  arguments.insert(arguments.end(), door.command.begin(), door.command.end());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGPIPE}) ::signal(signal, SIG_DFL);
  ::execvp(hgears.c_str(), argv.data());
  ::_exit(127);
}

int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

// Passes bytes both ways until the run ends; returns its wait status.
int Relay(CallerLine& line, pid_t pid, int pidFd, int pair, bool& callerGone) {
  // What the caller typed ahead at the menu goes to the door first, in its
  // order, before anything read from now on.
  std::string toDoor = line.TakeBuffered();
  std::string toCaller;
  bool pairOpen = true;
  bool stopSent = false;
  TelnetCodec* telnet = line.Telnet();
  const auto fromCaller = [&](std::string_view bytes) {
    if (telnet == nullptr) return toDoor.append(bytes), void();
    telnet->Receive(bytes, toDoor);
    toCaller += telnet->TakeOutput();
  };
  const auto fromDoor = [&](std::string_view bytes) {
    if (telnet == nullptr) return toCaller.append(bytes), void();
    telnet->Send(bytes);
    toCaller += telnet->TakeOutput();
  };
  int status = 0;
  bool ended = false;
  for (;;) {
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      break;
    }
    if (StopRequested() && !stopSent) {
      ::kill(pid, SIGTERM);
      stopSent = true;
    }
    // A side is polled only for what can move now, so that a hang-up seen
    // while the other side is slow never makes the loop spin.
    const int caller = callerGone ? -1 : line.In();
    const short pairEvents = static_cast<short>((toCaller.empty() ? POLLIN : 0) | (toDoor.empty() ? 0 : POLLOUT));
    std::vector<pollfd> waits = {{pidFd, POLLIN, 0}};
    waits.push_back({toDoor.size() < kHeldForDoor ? caller : -1, POLLIN, 0});
    waits.push_back({callerGone || toCaller.empty() ? -1 : line.Out(), POLLOUT, 0});
    waits.push_back({pairOpen && pairEvents != 0 ? pair : -1, pairEvents, 0});
    if (::poll(waits.data(), waits.size(), 200) < 0 && errno != EINTR) break;
    char block[kBlock];
    if (waits[1].revents != 0) {
      const ssize_t size = ::read(caller, block, sizeof block);
      if (size <= 0 && !(size < 0 && (errno == EINTR || errno == EAGAIN))) {
        callerGone = true;
        // The hang-up, as the runner sees it on its line.
        if (pairOpen) ::close(pair);
        pairOpen = false;
      } else if (size > 0) {
        fromCaller(std::string_view(block, static_cast<std::size_t>(size)));
      }
    }
    if (waits[2].revents != 0 && !toCaller.empty()) {
      const ssize_t sent = ::write(line.Out(), toCaller.data(), std::min(toCaller.size(), std::size_t{512}));
      if (sent > 0) {
        toCaller.erase(0, static_cast<std::size_t>(sent));
      } else if (!(sent < 0 && (errno == EINTR || errno == EAGAIN))) {
        callerGone = true;
        toCaller.clear();
        if (pairOpen) ::close(pair);
        pairOpen = false;
      }
    }
    if (pairOpen && (waits[3].revents & POLLOUT) != 0 && !toDoor.empty()) {
      const ssize_t sent = ::send(pair, toDoor.data(), toDoor.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
      if (sent > 0) toDoor.erase(0, static_cast<std::size_t>(sent));
    }
    if (pairOpen && (waits[3].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && toCaller.empty()) {
      const ssize_t size = ::recv(pair, block, sizeof block, MSG_DONTWAIT);
      if (size > 0) {
        fromDoor(std::string_view(block, static_cast<std::size_t>(size)));
      } else if (size == 0 || (errno != EINTR && errno != EAGAIN)) {
        ::close(pair);
        pairOpen = false;
      }
    }
    if (callerGone) toDoor.clear();
  }
  if (pairOpen) ::close(pair);
  while (!ended && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // What the door sent last still goes to the caller.
  if (!callerGone && !toCaller.empty()) {
    const ssize_t ignored = ::write(line.Out(), toCaller.data(), toCaller.size());
    (void)ignored;
  }
  return status;
}

int WaitForRun(pid_t pid, int pidFd) {
  bool stopSent = false;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) != pid) {
    if (StopRequested() && !stopSent) {
      ::kill(pid, SIGTERM);
      stopSent = true;
    }
    pollfd wait{pidFd, POLLIN, 0};
    ::poll(&wait, 1, 200);
  }
  return status;
}

}  // namespace

std::string HgearsProgram(const NodeSettings& settings) {
  if (!settings.hgears.empty()) return settings.hgears;
  char self[4096];
  const ssize_t size = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (size > 0) {
    std::string beside(self, static_cast<std::size_t>(size));
    beside = beside.substr(0, beside.rfind('/') + 1) + "hgears";
    if (::access(beside.c_str(), X_OK) == 0) return beside;
  }
  return "hgears";
}

DoorOutcome RunDoor(CallerLine& line, const std::string& hgears, const DoorSetting& door,
                    const std::string& nodeHostDirectory, int comPort, bool connectionIsSocket) {
  DoorOutcome outcome;
  const bool direct = connectionIsSocket && (line.Telnet() == nullptr || door.type == "DOOR32");
  int pair[2] = {-1, -1};
  if (!direct && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    outcome.exitCode = 1;
    return outcome;
  }
  const pid_t pid = ::fork();
  if (pid == 0) ExecRun(hgears, door, nodeHostDirectory, comPort, direct ? line.In() : pair[1]);
  if (!direct) ::close(pair[1]);
  if (pid < 0) {
    if (!direct) ::close(pair[0]);
    outcome.exitCode = 1;
    return outcome;
  }
  const int pidFd = OpenPidFd(pid);
  // A door on the caller's socket itself reads only what is still in the
  // kernel: the keys the caller typed ahead at the menu, already read into
  // the line, cannot be put back on the socket and are lost (dropped here,
  // so that they do not act on the menu after the door instead).
  if (direct) line.TakeBuffered();
  const int status = direct ? WaitForRun(pid, pidFd) : Relay(line, pid, pidFd, pair[0], outcome.callerGone);
  if (pidFd >= 0) ::close(pidFd);
  outcome.exitCode = ExitCodeOf(status);
  return outcome;
}

}  // namespace hgnode
