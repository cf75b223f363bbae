// What the door runner adds to a door: one door run of the built hgears
// (`hgears GAP DIR --door 3 -- /bin/true`: the door start and the logout as
// its child runs, forked without an exec, the door in its own process
// group, the session log)
// against the same three steps run one after the other as a batch file
// runs them (`hgears GAP DIR`, `/bin/true`, `hgears /OUT:3`, each started
// from here, and all three in one sh script as door.sh ran them), round
// after round on a board that hgears-mkboard makes, the caller on a
// socketpair. The target is against the three started from here.
// The runner relays nothing (the door has the caller's socket itself), so
// there is no transfer through it to time.
//
//   bench_door_runner [rounds]   (default 200; hgears and hgears-mkboard
//                                 beside this program)

#include <sys/socket.h>

#include <filesystem>

#include "process_timing.h"

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  const std::filesystem::path here = std::filesystem::canonical("/proc/self/exe").parent_path();
  char pattern[] = "/tmp/bench-door-runner-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const std::filesystem::path dir = pattern;
  const std::string board = (dir / "board").string();
  if (std::system(((here / "hgears-mkboard").string() + " " + board + " >/dev/null").c_str()) != 0) {
    std::fprintf(stderr, "bench_door_runner: hgears-mkboard did not make a board\n");
    return 1;
  }
  int line[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, line) != 0) return 1;
  // The caller reads nothing; the banner fits in the socket's buffer many
  // times over, and it is drained between rounds.
  const std::vector<std::string> env = {"GTPATH=" + board + "/GT", "HGEARS_DRIVE_C=" + board, "TERM=dumb",
                                        "HGEARS_COM2=fd:" + std::to_string(line[1]), "PATH=/usr/bin:/bin"};
  const std::string hgears = (here / "hgears").string();
  const std::string doorDir = board + "/DOORS/GAME";
  const std::vector<process_timing::Command> commands = {
      {{hgears, "GAP", doorDir}, env},
      {{"/bin/true"}, env},
      {{hgears, "/OUT:3"}, env},
      {{hgears, "GAP", doorDir, "--door", "3", "--", "/bin/true"}, env},
      // hgears that only starts and exits: what the runner's own process costs.
      {{hgears, "--version"}, env},
      // The three steps as a door script runs them.
      {{"/bin/sh", "-c", "\"$0\" GAP \"$1\"; /bin/true; \"$0\" /OUT:3", hgears, doorDir}, env},
  };
  const auto drain = [&line] {
    char buffer[65536];
    while (recv(line[0], buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
  };
  const std::vector<double> medians = process_timing::MedianSeconds(commands, rounds, drain);
  const double steps = medians[0] + medians[1] + medians[2];
  const double runner = medians[3];
  std::printf("door start %.2f ms, /bin/true %.2f ms, logout %.2f ms: %.2f ms as three steps\n",
              medians[0] * 1000, medians[1] * 1000, medians[2] * 1000, steps * 1000);
  std::printf("door run %.2f ms (median of %d rounds); an hgears process that only starts: %.2f ms\n",
              runner * 1000, rounds, medians[4] * 1000);
  std::printf("the three steps in a shell script: %.2f ms\n", medians[5] * 1000);
  process_timing::ReportTarget("door runner's time over the three steps", (runner - steps) * 1000, " ms", "under",
                               1.0);
  std::filesystem::remove_all(dir);
  return 0;
}
