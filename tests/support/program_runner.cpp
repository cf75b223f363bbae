#include "support/program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>

namespace testing_support {

namespace {

std::vector<std::string> FullCommand(const ProgramRun& run) {
  std::vector<std::string> command;
  if (run.timeoutSeconds > 0) command = {"timeout", "-k", "5", std::to_string(run.timeoutSeconds)};
  if (!run.fakeTime.empty()) {
    const std::vector<std::string> faketime = FaketimeCommand(run.fakeTime);
    command.insert(command.end(), faketime.begin(), faketime.end());
  }
  command.insert(command.end(), run.command.begin(), run.command.end());
  return command;
}

// What a sanitized build must be told to run in the command: faketime
// preloads its library ahead of the sanitizer runtime, which then refuses to
// start unless told not to check the order; under strace (ptrace) the leak
// check cannot run. Empty when the command needs neither.
std::string SanitizerOptions(const std::vector<std::string>& command) {
  const auto holds = [&](const char* program) {
    for (const std::string& word : command) {
      if (word == program) return true;
    }
    return false;
  };
  std::string options;
  if (holds("faketime")) options = "verify_asan_link_order=0";
  if (holds("strace")) options = "detect_leaks=0:verify_asan_link_order=0";
  return options;
}

// What the child needs for exec, made before the fork: a child of a parent
// with threads (the tests' own, the sanitizers') may only make async-signal-
// safe calls, and an allocation there can wait for ever on a lock that
// another thread held at the fork.
struct PreparedExec {
  std::vector<std::string> envText;
  std::vector<std::string> args;
  std::vector<char*> envp;
  std::vector<char*> argv;
};

PreparedExec PrepareExec(const ProgramRun& run, const std::vector<std::string>& command) {
  PreparedExec prepared;
  bool hasPath = false;
  for (const auto& [name, value] : run.env) {
    prepared.envText.push_back(name + "=" + value);
    hasPath = hasPath || name == "PATH";
  }
  if (!hasPath) prepared.envText.push_back("PATH=/usr/local/bin:/usr/bin:/bin");
  if (run.env.count("ASAN_OPTIONS") == 0) {
    const std::string options = SanitizerOptions(command);
    if (!options.empty()) prepared.envText.push_back("ASAN_OPTIONS=" + options);
  }
  prepared.args = command;
  for (auto& text : prepared.envText) prepared.envp.push_back(text.data());
  prepared.envp.push_back(nullptr);
  for (auto& arg : prepared.args) prepared.argv.push_back(arg.data());
  prepared.argv.push_back(nullptr);
  return prepared;
}

// In the child: only async-signal-safe calls from here on.
[[noreturn]] void Exec(const ProgramRun& run, PreparedExec& prepared) {
  if (!run.workingDirectory.empty() && chdir(run.workingDirectory.c_str()) != 0) _exit(126);
  if (run.fileSizeLimit != 0) {
    // Ignored, the signal lets the write fail with EFBIG instead of ending the program.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{run.fileSizeLimit, run.fileSizeLimit};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
  }
  // execvpe searches PATH of the child's environment for faketime.
  execvpe(prepared.argv[0], prepared.argv.data(), prepared.envp.data());
  _exit(127);
}

// Reads both descriptors to their ends (errorsFd -1: only the first), so a
// program filling one pipe never waits on the other.
void ReadAll(int outputFd, std::string& output, int errorsFd, std::string& errors) {
  pollfd ends[2] = {{outputFd, POLLIN, 0}, {errorsFd, POLLIN, 0}};
  std::string* texts[2] = {&output, &errors};
  char buffer[4096];
  while (ends[0].fd >= 0 || ends[1].fd >= 0) {
    if (poll(ends, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (ends[i].fd < 0 || ends[i].revents == 0) continue;
      ssize_t got = read(ends[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        ends[i].fd = -1;  // end of file, or EIO when a pty's other side has gone
      }
    }
  }
}

int ExitCode(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// faketime, and libfaketime in a process that finds no shared clock, make a
// semaphore and a shared memory object named by their process number
// (/dev/shm/sem.faketime_sem_PID, faketime_shm_PID) and refuse to start when
// the name is taken. A process killed under faketime (a test that ends its
// program by a signal or a timeout) leaves them behind, and a later one that
// gets the same number fails before the program runs. What belongs to no
// running process goes before each run.
void RemoveFaketimeLeftovers() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", error)) {
    const std::string name = entry.path().filename().string();
    const std::size_t underscore = name.rfind('_');
    if (name.find("faketime_") == std::string::npos || underscore == std::string::npos) continue;
    const std::string pid = name.substr(underscore + 1);
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    if (!std::filesystem::exists("/proc/" + pid, error)) std::filesystem::remove(entry.path(), error);
  }
}

// Whether faketime or its library refused to start over such a leftover
// (whose process number was taken again meanwhile): the program never ran.
bool FaketimeRefusedToStart(const ProgramResult& result) {
  const std::string& text = result.output + result.errors;
  return result.exitCode == 1 && (text.find("libfaketime: In ft_shm_create()") != std::string::npos ||
                                  text.rfind("faketime: sem_open", 0) == 0 ||
                                  text.rfind("faketime: shm_open", 0) == 0);
}

ProgramResult RunOnce(const ProgramRun& run, const std::vector<std::string>& command);

}  // namespace

std::vector<std::string> FaketimeCommand(const std::string& fakeTime) {
  std::vector<std::string> command = {"faketime"};
  if (fakeTime[0] != '@') command.push_back("--exclude-monotonic");
  command.push_back("-f");
  command.push_back(fakeTime);
  return command;
}

ProgramResult RunProgram(const ProgramRun& run) {
  const auto command = FullCommand(run);
  ProgramResult result;
  for (int attempt = 0; attempt < 5; ++attempt) {
    RemoveFaketimeLeftovers();
    result = RunOnce(run, command);
    if (!FaketimeRefusedToStart(result)) break;
  }
  return result;
}

namespace {

ProgramResult RunOnce(const ProgramRun& run, const std::vector<std::string>& command) {
  int inputPipe[2];
  if (pipe(inputPipe) != 0) throw std::runtime_error("pipe failed");
  ProgramResult result;
  int outputFd = -1;
  int errorsFd = -1;
  pid_t pid = -1;
  PreparedExec prepared = PrepareExec(run, command);
  if (run.terminal) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid = forkpty(&outputFd, nullptr, nullptr, &size);
    if (pid == 0) {
      // Standard input stays the pipe, so the program reads the scripted input.
      dup2(inputPipe[0], 0);
      close(inputPipe[0]);
      close(inputPipe[1]);
      Exec(run, prepared);
    }
  } else {
    int outputPipe[2];
    int errorsPipe[2] = {-1, -1};
    if (pipe(outputPipe) != 0) throw std::runtime_error("pipe failed");
    if (run.separateErrors && pipe(errorsPipe) != 0) throw std::runtime_error("pipe failed");
    pid = fork();
    if (pid == 0) {
      dup2(inputPipe[0], 0);
      dup2(outputPipe[1], 1);
      dup2(run.separateErrors ? errorsPipe[1] : outputPipe[1], 2);
      for (int fd : {inputPipe[0], inputPipe[1], outputPipe[0], outputPipe[1], errorsPipe[0], errorsPipe[1]}) {
        if (fd > 2) close(fd);
      }
      Exec(run, prepared);
    }
    close(outputPipe[1]);
    outputFd = outputPipe[0];
    if (run.separateErrors) {
      close(errorsPipe[1]);
      errorsFd = errorsPipe[0];
    }
  }
  if (pid < 0) throw std::runtime_error("fork failed");
  close(inputPipe[0]);
  // The input is small; a program that does not read it only gets EPIPE.
  signal(SIGPIPE, SIG_IGN);
  if (!run.input.empty()) {
    [[maybe_unused]] ssize_t written = write(inputPipe[1], run.input.data(), run.input.size());
  }
  close(inputPipe[1]);
  ReadAll(outputFd, result.output, errorsFd, result.errors);
  close(outputFd);
  if (errorsFd >= 0) close(errorsFd);
  result.exitCode = ExitCode(pid);
  return result;
}

}  // namespace

std::string WithoutRunLine(const std::string& output) {
  static const std::regex runLine(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d node [^\n]*: hgears[^\n]*\n)");
  std::smatch found;
  if (!std::regex_search(output, found, runLine, std::regex_constants::match_continuous)) return output;
  return output.substr(static_cast<std::size_t>(found.length(0)));
}

std::string HgearsBinary() { return HGEARS_BINARY; }
std::string HgearlogBinary() { return HGEARLOG_BINARY; }
std::string MkboardBinary() { return HGEARS_MKBOARD_BINARY; }
std::string UserToolBinary() { return HGEARS_USER_BINARY; }
std::string NodeBinary() { return HGEARS_NODE_BINARY; }

}  // namespace testing_support
