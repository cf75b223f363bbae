#include "platform/host/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace platform {

namespace {

int OpenPidfd(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

std::vector<char*> Pointers(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

ChildEnd EndOf(int status) {
  ChildEnd end;
  if (WIFEXITED(status)) end.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  return end;
}

// Every signal back at its default and none blocked in the child, whatever
// the parent blocks (the runner takes its stop signals through a signalfd)
// or ignores (a front end that ignored SIGPIPE or SIGHUP).
struct SpawnAttributes {
  posix_spawnattr_t attributes;
  explicit SpawnAttributes(bool newGroup) {
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (newGroup) {
      flags |= POSIX_SPAWN_SETPGROUP;
      posix_spawnattr_setpgroup(&attributes, 0);
    }
    posix_spawnattr_setflags(&attributes, flags);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes); }
};

struct FileActions {
  posix_spawn_file_actions_t actions;
  FileActions() { posix_spawn_file_actions_init(&actions); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
};

// Child::Exec's child: nothing is made here. Whatever it needs (the
// argument and environment vectors) was built before the fork, and only
// async-signal-safe calls are made, so that a lock another thread held at
// the fork, or the allocator's state, can never stall it. A descriptor that
// cannot be set up is left as it is: the program still runs, and says what
// it lacks.
[[noreturn]] void BecomeProgram(const ExecSpec& spec, char* const* argv, char* const* envp) {
  for (const ChildSpec::Dup& dup : spec.descriptors) {
    if (dup.from == dup.to) {
      fcntl(dup.from, F_SETFD, 0);
    } else {
      dup2(dup.from == ExecSpec::kNullDevice ? open("/dev/null", O_RDONLY) : dup.from, dup.to);
    }
  }
  if (spec.closeFrom >= 0) close_range(static_cast<unsigned>(spec.closeFrom), ~0U, 0);
  for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGPIPE}) ::signal(signal, SIG_DFL);
  // execvpe looks a name up on this process's PATH, in a buffer on the stack.
  execvpe(spec.program.c_str(), argv, envp);
  _exit(127);
}

}  // namespace

std::optional<Child> Child::Spawn(const ChildSpec& spec, int* error) {
  SpawnAttributes attributes(spec.newProcessGroup);
  FileActions actions;
  if (!spec.directory.empty()) posix_spawn_file_actions_addchdir_np(&actions.actions, spec.directory.c_str());
  for (const ChildSpec::Dup& dup : spec.descriptors) {
    posix_spawn_file_actions_adddup2(&actions.actions, dup.from, dup.to);
  }
  std::vector<char*> argv = Pointers(spec.argv);
  std::vector<char*> envp = Pointers(spec.environment);
  pid_t pid = -1;
  // posix_spawnp looks the program up on the PATH of this process; a name
  // with a slash is taken as a path (relative ones from the child's
  // directory, which posix_spawn enters before the exec).
  const int result = spec.program.find('/') == std::string::npos
                         ? posix_spawnp(&pid, spec.program.c_str(), &actions.actions, &attributes.attributes,
                                        argv.data(), envp.data())
                         : posix_spawn(&pid, spec.program.c_str(), &actions.actions, &attributes.attributes,
                                       argv.data(), envp.data());
  if (result != 0) {
    *error = result;
    return std::nullopt;
  }
  return Watched(pid);
}

std::optional<Child> Child::Exec(const ExecSpec& spec, int* error) {
  const std::vector<char*> argv = Pointers(spec.argv);
  const std::vector<char*> envp = Pointers(spec.environment);
  const pid_t pid = fork();
  if (pid < 0) {
    *error = errno;
    return std::nullopt;
  }
  if (pid == 0) BecomeProgram(spec, argv.data(), envp.data());
  return Watched(pid);
}

// The child cannot be reaped before this: only Wait and EndIfOver reap it.
Child Child::Watched(pid_t pid) { return Child(pid, OpenPidfd(pid)); }

Child::Child(Child&& other) noexcept : pid_(other.pid_), pidfd_(other.pidfd_), end_(other.end_) {
  other.pid_ = -1;
  other.pidfd_ = -1;
}

Child::~Child() {
  if (pidfd_ >= 0) close(pidfd_);
}

std::optional<ChildEnd> Child::EndIfOver() {
  if (end_ || pid_ < 0) return end_;
  int status = 0;
  pid_t got;
  do {
    got = waitpid(pid_, &status, WNOHANG);
  } while (got < 0 && errno == EINTR);
  if (got == pid_) end_ = EndOf(status);
  return end_;
}

ChildEnd Child::Wait() {
  if (end_) return *end_;
  int status = 0;
  pid_t got;
  do {
    got = waitpid(pid_, &status, 0);
  } while (got < 0 && errno == EINTR);
  end_ = got == pid_ ? EndOf(status) : ChildEnd{};
  return *end_;
}

bool Child::Signal(int signal) { return pid_ > 0 && !end_ && kill(pid_, signal) == 0; }

std::optional<DescriptorPair> OpenPipe() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  return DescriptorPair{host::Descriptor(ends[0]), host::Descriptor(ends[1])};
}

std::optional<DescriptorPair> OpenSocketPair() {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return std::nullopt;
  return DescriptorPair{host::Descriptor(ends[0]), host::Descriptor(ends[1])};
}

bool SignalProcessGroup(pid_t group, int signal) { return group > 0 && kill(-group, signal) == 0; }

bool ProcessGroupAlive(pid_t group) { return SignalProcessGroup(group, 0) || errno == EPERM; }

void ReapOrphans(pid_t except) {
  // Only children that are not `except` (waited for by its Child): the
  // group's orphans, reparented to this subreaper.
  siginfo_t info;
  for (;;) {
    std::memset(&info, 0, sizeof info);
    if (waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0) return;
    if (info.si_pid == except) return;
    waitpid(info.si_pid, nullptr, 0);
  }
}

void BecomeSubreaper() { prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0); }

namespace {

// While the terminal changes hands this process may be in the background:
// SIGTTOU would stop it.
void SetForeground(int fd, pid_t group) {
  sigset_t ttou, previous;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &previous);
  tcsetpgrp(fd, group);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

pid_t GiveTerminal(int fd, pid_t group) {
  const pid_t foreground = tcgetpgrp(fd);
  if (foreground < 0 || foreground != getpgrp()) return -1;  // not ours, or we are not in front
  SetForeground(fd, group);
  kill(-group, SIGCONT);
  return foreground;
}

void TakeTerminalBack(int fd, pid_t group) {
  if (group >= 0) SetForeground(fd, group);
}

std::vector<std::string> ProcessEnvironment() {
  std::vector<std::string> variables;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) variables.emplace_back(*entry);
  return variables;
}

std::string SignalName(int signal) {
  if (const char* abbreviation = sigabbrev_np(signal)) return std::string("SIG") + abbreviation;
  return "signal " + std::to_string(signal);
}

}  // namespace platform
