// How long the setup menu of the built hgears, on a terminal, takes to answer
// Q after a paste it does not act on: a board made by hgears-mkboard, the
// menu in a pseudo-terminal of 80x25, the paste written to it as fast as the
// menu reads it, then "q"; the time from the paste's first byte to the end
// of the run (Q saves the settings and ends it). The target: within a
// second, whatever the paste's size.
//
//   bench_menu_paste [kilobytes]   (default 400; hgears and hgears-mkboard
//                                   are taken from this program's directory)

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "process_timing.h"

namespace {

// Reads what the menu draws until `mark` has come (true), or the menu has
// ended or `seconds` have passed without it (false).
bool ReadUntil(int master, const std::string& mark, int seconds, std::string& seen) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (seen.find(mark) == std::string::npos) {
    if (std::chrono::steady_clock::now() > end) return false;
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 100) != 1) continue;
    char buffer[4096];
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) return false;
    seen.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

// Writes all of `bytes`, as a terminal takes them.
bool WriteAll(int master, const std::string& bytes) {
  for (std::size_t sent = 0; sent < bytes.size();) {
    const ssize_t put = write(master, bytes.data() + sent, bytes.size() - sent);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    sent += static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const long kilobytes = argc > 1 ? std::atol(argv[1]) : 400;
  const std::filesystem::path here = std::filesystem::canonical("/proc/self/exe").parent_path();
  char pattern[] = "/tmp/bench-menu-paste-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const std::filesystem::path dir = pattern;
  const std::string board = (dir / "board").string();
  if (std::system(((here / "hgears-mkboard").string() + " " + board + " >/dev/null").c_str()) != 0) {
    std::fprintf(stderr, "bench_menu_paste: hgears-mkboard did not make a board\n");
    return 1;
  }

  // What neither the main menu nor the form acts on: digits, signs, line
  // ends, letters no field has, an arrow key and an Alt+letter.
  std::string paste;
  while (paste.size() < static_cast<std::size_t>(kilobytes) * 1000) {
    paste += "1234567890 xyzjws!@#$%^&*()-=+[]{};:,./<>?\r\x1b[A\x1bx";
  }
  paste.resize(static_cast<std::size_t>(kilobytes) * 1000);

  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) return 1;
  if (child == 0) {
    const std::string gtpath = "GTPATH=" + board + "/GT";
    const std::string hgears = (here / "hgears").string();
    char* const args[] = {const_cast<char*>(hgears.c_str()), nullptr};
    char* const env[] = {const_cast<char*>(gtpath.c_str()), const_cast<char*>("TERM=screen"),
                         const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
    execve(args[0], args, env);
    _exit(127);
  }

  int status = 1;
  std::string seen;
  if (ReadUntil(master, "Choice:", 10, seen)) {
    // The menu's drawing is read meanwhile, so that it never waits to write.
    std::thread drawing([&] {
      std::string rest;
      ReadUntil(master, "never drawn", 600, rest);
    });
    const auto start = std::chrono::steady_clock::now();
    WriteAll(master, paste + "c" + paste + "q" + paste + "q");
    int childStatus = 0;
    waitpid(child, &childStatus, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    drawing.join();  // the end of the run ends the terminal's output
    close(master);
    status = WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 0 ? 0 : 1;
    std::printf("three pastes of %ld KB (main menu, form, main menu), then Q: %.3f s\n", kilobytes, seconds);
    process_timing::ReportTarget("setup menu answers Q after pastes of " + std::to_string(kilobytes * 3) + " KB",
                                 seconds, " s", "at most", 1.0);
  } else {
    std::fprintf(stderr, "bench_menu_paste: the menu did not show\n");
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(master);
  }
  std::filesystem::remove_all(dir);
  return status;
}
