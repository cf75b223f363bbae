/*
 * Sets up a board, starts the door program with COM2 on a line the test chooses, and collects what
 * reaches the far end. PrepareBoard and ThreeLineBanner both take the board's name from
 * kBoardName, so the settings and the expected bytes stay in step. The descriptor helpers decide
 * what the started program inherits, and the readers bound each wait, so a silent line ends a read
 * instead of blocking the test.
 */
#include "line_support.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace line_test {

void PrepareBoard(const door_cycle::Board& board) {
  auto settings = hgears::DefaultSettings();
  settings.boardName = kBoardName;
  board.WriteSettings(settings);
  board.WriteUsers({board::User("MARY SMITH"), board::User("JOHN DOE")});
}

std::string ThreeLineBanner() {
  const std::string yellow = "\x1b[1;33m";  // HF 14
  const std::string cyan = "\x1b[0;36m";    // OF 3
  const std::string white = "\x1b[1;37m";
  const std::string grey = "\x1b[0m";
  const std::string dark = "\x1b[1;30m";
  const std::string product = yellow + "Hatchgear v2.10" + cyan + " of " + yellow + "3/18/1991" + cyan;
  return "\r\n\r\n" +
         white + "\xDC\xDB\xDF" + grey + "\xDF\xDB\xDB\xDF" + dark + "\xDF\xDB\xDC" + grey + " \xDD " + product +
         " - preparing your door, a moment\r\n" +
         white + "\xDF\xDB\xDC" + grey + "\xDC\xDB\xDB\xDC" + dark + "\xDC\xDB\xDF" + grey + " \xDD " + yellow +
         kBoardName + "\r\n" +
         "           " + grey + "\xDD " + cyan + "You will have " + yellow + "55" + cyan +
         " minutes in this door, " + yellow + "JOHN" + cyan + "." + grey + "\r\n" +
         "\r\n";
}

testing_support::ProgramResult DoorStart(const door_cycle::Board& board, const std::string& com2,
                                         const std::string& when) {
  testing_support::ProgramRun run;
  run.command = {testing_support::HgearsBinary(), "GAP", "C:\\DOORS\\GAME"};
  std::string gtpath = board.hostDir;
  // GTPATH gets hostDir without its last character; hostDir must not be empty, as pop_back is
  // undefined then.
  gtpath.pop_back();
  run.env = {{"GTPATH", gtpath},
             {"HGEARS_DRIVE_C", board.dir.Path().string()},
             {"TERM", "dumb"},
             {"HGEARS_COM2", com2}};
  run.workingDirectory = board.dir.Path().string();
  run.fakeTime = when;
  run.timeoutSeconds = 60;
  return testing_support::RunProgram(run);
}

std::string ReadToEnd(int fd, int limitMs) {
  std::string got;
  pollfd ready{fd, POLLIN, 0};
  // The limit starts anew with every read, so it bounds the quiet time and not the whole: bytes
  // every 4 seconds keep a 5000 ms read going.
  while (poll(&ready, 1, limitMs) == 1) {
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

int FreeDescriptor() {
  // With 0 to 4 open this gives 5. The number stays free only until something else in the process
  // opens a descriptor.
  const int probe = fcntl(0, F_DUPFD_CLOEXEC, 0);
  close(probe);
  return probe;
}

void Inheritable(int fd) { fcntl(fd, F_SETFD, 0); }

int Connect(int port) {
  const int caller = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  if (connect(caller, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(caller);
    return -1;
  }
  return caller;
}

int SocatPort(const std::string& log) {
  const std::string mark = "listening on AF=2 127.0.0.1:";
  for (int tries = 0; tries < 2000; ++tries) {
    const std::string text = testing_support::Exists(log) ? testing_support::ReadFile(log) : "";
    const std::size_t at = text.find(mark);
    // The line break must be there too, or a log read in mid-write could give 40 for port 40123.
    if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
      return std::stoi(text.substr(at + mark.size()));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return 0;
}

// The thread starts in the initializer list and uses fd_ and received_ at once, so reader_ must
// stay the last member declared. The descriptor is not closed here.
FarEnd::FarEnd(int fd)
    : fd_(fd), reader_([this] {
        char buffer[4096];
        for (;;) {
          pollfd ready{fd_, POLLIN, 0};
          if (poll(&ready, 1, 10000) != 1) return;
          const ssize_t got = read(fd_, buffer, sizeof buffer);
          if (got <= 0) return;
          received_.append(buffer, static_cast<std::size_t>(got));
        }
      }) {}

std::string FarEnd::Received() {
  // The join makes received_ ours to read; the destructor's later call finds nothing left to join.
  if (reader_.joinable()) reader_.join();
  return received_;
}

}  // namespace line_test
