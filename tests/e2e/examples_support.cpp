/*
 * Runs the installed examples as real processes and plays the caller's side against them. A test
 * builds an environment from BoardEnvironment or a unit file, gives the board directory to the
 * unprivileged user before starting anything, then hands a command to FrontEnd, which owns the
 * process group until it is destroyed. For a socket-activated service, ListeningSocket makes the
 * descriptor, DoorServiceCommand the inner command and SocketActivator the outer one. The
 * remaining helpers read the connection and build the bytes expected from it, with the minutes
 * taken from the drop file because they vary with the clock.
 */
#include "examples_support.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "line_support.h"
#include "support/temp_dir.h"

namespace examples_test {

std::string InstalledExample(const std::string& name) {
  return std::string(HGEARS_INSTALLED_DIR) + "/share/doc/hatchgear/examples/" + name;
}

std::string InstalledBin() { return std::string(HGEARS_INSTALLED_DIR) + "/bin"; }

std::map<std::string, std::string> BoardEnvironment(const door_cycle::Board& board) {
  std::string gtpath = board.hostDir;
  // The host directory ends in a slash, so that names can be appended to it directly; GTPATH is
  // given without it.
  gtpath.pop_back();
  return {{"PATH", InstalledBin() + ":/usr/local/bin:/usr/bin:/bin"},
          {"BBS_DIR", board.dir.Path().string()},
          {"HGEARS_DRIVE_C", board.dir.Path().string()},
          {"GTPATH", gtpath},
          {"TERM", "dumb"},
          {"HOME", board.dir.Path().string()},
          {"BBS_USER", kBoardUser}};
}

// lchown changes a symbolic link itself, not its target, so nothing outside the tree changes
// hands. The one number serves as both user and group, and a refusal throws, since a run on a
// half-given tree would prove nothing.
void GiveToBoardUser(const std::string& dir) {
  if (lchown(dir.c_str(), kBoardUid, kBoardUid) != 0) throw std::runtime_error("cannot give away " + dir);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (lchown(entry.path().c_str(), kBoardUid, kBoardUid) != 0) {
      throw std::runtime_error("cannot give away " + entry.path().string());
    }
  }
}

void ExpectOwnedByBoardUser(const std::string& path, uid_t owner) {
  std::vector<std::filesystem::path> paths = {path};
  // symlink_status does not follow links: a link to a directory is checked as a link and its
  // target is not walked.
  if (std::filesystem::is_directory(std::filesystem::symlink_status(path))) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) paths.push_back(entry.path());
  }
  for (const auto& each : paths) {
    struct stat status {};
    ASSERT_EQ(lstat(each.c_str(), &status), 0) << each;
    EXPECT_EQ(status.st_uid, owner) << each << " is not the board user's";
  }
}

FrontEnd::FrontEnd(std::vector<std::string> command, std::map<std::string, std::string> env,
                   const std::string& logPath, int listening) {
  std::vector<std::string> envText;
  for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
  if (listening >= 0) envText.push_back("LISTEN_FDS=1");
  // Filled in by the child with its own process id, which systemd's
  // protocol wants; room for any pid.
  std::string listenPid = "LISTEN_PID=" + std::string(20, '\0');
  // Pointers are taken only once envText is complete, because a growing vector moves its strings.
  // The strings must stay alive until the exec, and the list replaces the test's own environment
  // entirely.
  std::vector<char*> envp;
  for (auto& text : envText) envp.push_back(text.data());
  if (listening >= 0) envp.push_back(listenPid.data());
  envp.push_back(nullptr);
  std::vector<char*> argv;
  for (auto& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (log < 0 || null < 0) throw std::runtime_error("cannot open " + logPath);
  pid_ = fork();
  if (pid_ == 0) {
    setpgid(0, 0);
    // The standard streams are set before descriptor 3, since log or null may itself hold number 3
    // and be overwritten below. The copies made by dup2 do not carry close-on-exec, so they
    // survive the exec while the originals close.
    dup2(null, 0);
    dup2(log, 1);
    dup2(log, 2);
    if (listening >= 0) {
      if (listening != 3) dup2(listening, 3);
      // Needed when the socket already is descriptor 3: no dup2 runs then, and its close-on-exec
      // flag would still be set.
      fcntl(3, F_SETFD, 0);  // inherited
      // The number goes right after the 11 characters of "LISTEN_PID=", in the buffer envp already
      // points to; process 4321 yields "LISTEN_PID=4321".
      std::snprintf(listenPid.data() + 11, 20, "%d", static_cast<int>(getpid()));
    }
    // A bare command name is looked up on the test process's PATH, not on the one in envp.
    execvpe(argv[0], argv.data(), envp.data());
    // _exit leaves without running the test program's exit handlers or flushing its copied output
    // buffers.
    _exit(127);
  }
  close(log);
  close(null);
  if (pid_ < 0) throw std::runtime_error("cannot start " + command[0]);
  setpgid(pid_, pid_);  // also from here, so that the group exists before any kill
}

// Asks the whole group to end and polls for the leader for about 5 seconds (500 waits of 10 ms),
// then kills the group. Either way the leader is reaped, so no zombie is left.
FrontEnd::~FrontEnd() {
  if (pid_ <= 0) return;
  kill(-pid_, SIGTERM);
  for (int tries = 0; tries < 500; ++tries) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      kill(-pid_, SIGKILL);  // whatever of the group outlived its leader
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(-pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

int ListeningSocket(int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // The zeroed address asks for port 0, so the kernel picks a free one and getsockname tells
  // which. The caller owns the returned descriptor.
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::runtime_error("cannot listen on the loopback address");
  }
  port = ntohs(address.sin_port);
  return fd;
}

std::string ReadUntil(int fd, const std::string& mark) {
  std::string got;
  pollfd ready{fd, POLLIN, 0};
  // The search covers everything received, so a mark split over two reads is found. The result may
  // run past the mark, and the timeout starts anew with each wait.
  while (got.find(mark) == std::string::npos && poll(&ready, 1, 20'000) == 1) {
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

// Failures are put into the returned text, so that a comparison with the expected bytes fails and
// shows the reason.
std::string TalkToHelloDoor(int port) {
  const int caller = Connect(port);
  if (caller < 0) return "(no connection)";
  std::string got = ReadUntil(caller, "Press Enter to go back to the board. ");
  if (write(caller, "\r", 1) != 1) got += "(Enter not sent)";
  got += line_test::ReadToEnd(caller, 20'000);
  close(caller);
  return got;
}

std::string Banner(const std::string& minutes, const std::string& boardName) {
  const std::string yellow = "\x1b[1;33m";
  const std::string cyan = "\x1b[0;36m";
  std::string banner = line_test::ThreeLineBanner();
  const std::string asNamed = line_test::kBoardName;
  banner.replace(banner.find(asNamed), asNamed.size(), boardName);
  // The colour codes around the number keep the replacement from hitting another 55 in the banner.
  const std::string asBuilt = yellow + "55" + cyan;
  banner.replace(banner.find(asBuilt), asBuilt.size(), yellow + minutes + cyan);
  return banner;
}

std::string DropFileLine(const std::string& path, std::size_t number) {
  const auto lines = door_cycle::Lines(testing_support::ReadFile(path));
  return number <= lines.size() ? lines[number - 1] : "";
}

// The prompt here must stay the same as the one TalkToHelloDoor waits for, or that function waits
// out its timeout before sending Enter.
std::string HelloDoorText(const std::string& name, const std::string& minutes) {
  return "\r\nHello, \x1b[1;33m" + name + "\x1b[0m! You have " + minutes +
         " minutes left.\r\nPress Enter to go back to the board. \r\nGoodbye!\r\n";
}

namespace {

std::vector<std::string> UnitLines(const std::string& unitPath) {
  std::vector<std::string> lines;
  std::istringstream text(testing_support::ReadFile(unitPath));
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

}  // namespace

std::map<std::string, std::string> UnitEnvironment(const std::string& unitPath) {
  std::map<std::string, std::string> env;
  for (const std::string& line : UnitLines(unitPath)) {
    if (line.rfind("Environment=", 0) != 0) continue;
    const std::string assignment = line.substr(std::string("Environment=").size());
    const std::size_t equals = assignment.find('=');
    // Splitting at the first equals sign lets a value contain more of them: "A=b=c" sets A to
    // "b=c". A later line for the same name wins.
    if (equals != std::string::npos) env[assignment.substr(0, equals)] = assignment.substr(equals + 1);
  }
  return env;
}

std::string UnitValue(const std::string& unitPath, const std::string& key) {
  for (const std::string& line : UnitLines(unitPath)) {
    // The equals sign in the prefix keeps a key from matching a longer one. A missing key and an
    // empty value both return "".
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return "";
}

std::vector<std::string> UnitExecStart(const std::string& unitPath, const std::map<std::string, std::string>& env) {
  std::vector<std::string> words;
  std::istringstream split(UnitValue(unitPath, "ExecStart"));
  for (std::string word; split >> word;) {
    // Expansion comes after the split, so a value with spaces stays within one word. An unset name
    // becomes empty, and the search resumes behind the inserted text, so a value is not expanded
    // again.
    for (std::size_t at = word.find("${"); at != std::string::npos; at = word.find("${", at)) {
      const std::size_t end = word.find('}', at);
      const auto value = env.find(word.substr(at + 2, end - at - 2));
      const std::string text = value == env.end() ? "" : value->second;
      word.replace(at, end - at + 1, text);
      at += text.size();
    }
    words.push_back(word);
  }
  // A command without a directory is found as systemd finds it, on a search
  // path: here the one of `env`.
  const auto path = env.find("PATH");
  if (!words.empty() && words[0].find('/') == std::string::npos && path != env.end()) {
    std::istringstream directories(path->second);
    for (std::string directory; std::getline(directories, directory, ':');) {
      if (access((directory + "/" + words[0]).c_str(), X_OK) == 0) {
        words[0] = directory + "/" + words[0];
        break;
      }
    }
  }
  return words;
}

std::vector<std::string> DoorServiceCommand(const std::string& serviceUnit, const std::map<std::string, std::string>& env,
                                            const std::vector<std::string>& inside) {
  // The command below hard-codes these three settings; the checks make a test fail if the unit
  // stops matching it.
  EXPECT_EQ(UnitValue(serviceUnit, "User"), "bbs");
  EXPECT_EQ(UnitValue(serviceUnit, "NoNewPrivileges"), "yes");
  EXPECT_EQ(UnitValue(serviceUnit, "PrivateNetwork"), "yes");
  // The network namespace is made first, while still root, because setpriv then gives up that
  // right; `inside` and the service both run as the board's user.
  std::vector<std::string> command = {"unshare", "--net", "--", "setpriv", "--reuid", kBoardUser, "--regid",
                                      kBoardUser, "--clear-groups", "--no-new-privs", "--"};
  command.insert(command.end(), inside.begin(), inside.end());
  for (const auto& word : UnitExecStart(serviceUnit, env)) command.push_back(word);
  return command;
}

std::vector<std::string> SocketActivator(const std::map<std::string, std::string>& env,
                                         const std::vector<std::string>& service) {
  std::vector<std::string> command = {"systemd-socket-activate", "--accept"};
  // Each variable is passed on explicitly, for the service that the activator starts per
  // connection.
  for (const auto& [name, value] : env) command.push_back("--setenv=" + name + "=" + value);
  command.insert(command.end(), service.begin(), service.end());
  return command;
}

}  // namespace examples_test
