// Child::Fork: a run of this same program without the exec. What the exec
// would have done is done here by hand, in the child, before the program's
// entry runs: the process is single-threaded (checked), so the child may
// allocate and use the C library freely.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/child_process.h"

extern char** environ;

// Under a sanitizer the runtime's own handlers of deadly signals are the
// only ones a process has before its run starts; an exec'd run would have
// installed them again, so the forked one keeps them.
#if defined(__SANITIZE_ADDRESS__)
#define HGEARS_RUNTIME_HANDLES_SIGNALS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HGEARS_RUNTIME_HANDLES_SIGNALS 1
#endif
#endif

namespace platform {

namespace {

// /proc/self/task has two links and one more for each thread.
bool SingleThreaded() {
  struct stat task {};
  return stat("/proc/self/task", &task) == 0 && task.st_nlink == 3;
}

// The run keeps them to its exit, its exit handlers included (environ is
// read there too): never freed, and held in globals to the end.
char** runArguments = nullptr;

char** LastingPointers(const std::vector<std::string>& texts) {
  char** pointers = new char*[texts.size() + 1];
  for (std::size_t i = 0; i < texts.size(); ++i) pointers[i] = const_cast<char*>(texts[i].c_str());
  pointers[texts.size()] = nullptr;
  return pointers;
}

// Every signal at its default and none blocked, as Spawn leaves a child:
// the parent's stop signals (blocked for its signalfd) and whatever it or
// its own parent ignored (SIGPIPE, SIGHUP).
void DefaultSignals() {
  for (int signal = 1; signal < NSIG; ++signal) {
    struct sigaction current {};
    if (signal == SIGKILL || signal == SIGSTOP || sigaction(signal, nullptr, &current) != 0) continue;
    const bool plain = (current.sa_flags & SA_SIGINFO) == 0;
    if (plain && current.sa_handler == SIG_DFL) continue;
#ifdef HGEARS_RUNTIME_HANDLES_SIGNALS
    if (!plain || current.sa_handler != SIG_IGN) continue;  // the runtime's handler
#endif
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(signal, &byDefault, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

void CloseIfCloseOnExec(int fd) {
  const int flags = fcntl(fd, F_GETFD);
  if (flags >= 0 && (flags & FD_CLOEXEC) != 0) close(fd);
}

// What the exec closes: the parent's own descriptors (its signalfd, pidfds,
// the read end of a report pipe, a device it opened), never one it passes on.
void CloseCloseOnExecDescriptors() {
  if (DIR* open = opendir("/proc/self/fd")) {
    std::vector<int> found;
    while (const dirent* entry = readdir(open)) {
      if (entry->d_name[0] != '.') found.push_back(std::atoi(entry->d_name));
    }
    const int listing = dirfd(open);
    for (const int fd : found) {
      if (fd != listing) CloseIfCloseOnExec(fd);
    }
    closedir(open);
    return;
  }
  rlimit limit {};
  const rlim_t end = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY ? limit.rlim_cur : 65536;
  for (rlim_t fd = 0; fd < end; ++fd) CloseIfCloseOnExec(static_cast<int>(fd));
}

// An exception that leaves the entry ends the run as it would leave main:
// std::terminate, never an unwinding into the parent's frames.
int RunEntry(ProgramEntry entry, int argc, char** argv) noexcept { return entry(argc, argv); }

[[noreturn]] void BecomeRun(const ChildSpec& spec, ProgramEntry entry) {
  if (spec.newProcessGroup) setpgid(0, 0);
  for (const ChildSpec::Dup& dup : spec.descriptors) {
    if (dup.from == dup.to) {
      fcntl(dup.from, F_SETFD, fcntl(dup.from, F_GETFD) & ~FD_CLOEXEC);
    } else if (dup2(dup.from, dup.to) < 0) {
      _exit(127);
    }
  }
  CloseCloseOnExecDescriptors();
  DefaultSignals();
  environ = LastingPointers(spec.environment);
  runArguments = LastingPointers(spec.argv);
  std::exit(RunEntry(entry, static_cast<int>(spec.argv.size()), runArguments));
}

}  // namespace

std::optional<Child> Child::Fork(const ChildSpec& spec, ProgramEntry entry, int* error) {
  // A working directory would need the exec's report of a chdir that failed.
  if (entry == nullptr || !spec.directory.empty() || spec.argv.empty() || !SingleThreaded()) {
    *error = EINVAL;
    return std::nullopt;
  }
  // Output still buffered here would be written twice, once by each.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    *error = errno;
    return std::nullopt;
  }
  if (pid == 0) BecomeRun(spec, entry);
  if (spec.newProcessGroup) setpgid(pid, pid);
  return Watched(pid);
}

}  // namespace platform
