#pragma once
// Door starts through the built hgears with COM2 behind a host line of the
// test's own: the banner's exact bytes for the board below, descriptors the
// program inherits, and reading what the caller got without ever hanging.

#include <string>
#include <thread>

#include "door_cycle_support.h"

namespace line_test {

// The clock every door start here runs on, and the banner board's name.
inline constexpr const char* kWhen = "1991-12-21 14:05:09";
inline constexpr const char* kBoardName = "Night Owl";

// A board whose caller JOHN DOE is remote at 2400 baud with ANSI, and whose
// user base has no name index yet, so the caller gets the three-line banner.
void PrepareBoard(const door_cycle::Board& board);

// The caller's bytes of that banner.
std::string ThreeLineBanner();

// hgears GAP on the board with COM2 behind `com2`, ended after a minute at
// most, on the clock frozen at `when` (empty: the real clock, and no
// faketime holding descriptors of its own).
testing_support::ProgramResult DoorStart(const door_cycle::Board& board, const std::string& com2,
                                         const std::string& when = kWhen);

// Reads `fd` to its end of file, giving up after `limitMs` without a byte.
std::string ReadToEnd(int fd, int limitMs = 5000);

// A descriptor number that is not open in this process, nor in a program it
// starts (the lowest free one).
int FreeDescriptor();

// The port socat listens on, from its log (-d -d -lf LOG); 0 when it did not
// say within 20 seconds.
int SocatPort(const std::string& log);

// A caller's connection to the port on the loopback address; -1 on failure.
int Connect(int port);

// Clears close-on-exec, so a program the test starts inherits the descriptor.
void Inheritable(int fd);

// Reads the far end of the caller's line in a thread of its own until it
// closes (or is quiet for 10 seconds), so that what the banner sends never
// waits for a reader.
class FarEnd {
 public:
  explicit FarEnd(int fd);
  FarEnd(const FarEnd&) = delete;
  FarEnd& operator=(const FarEnd&) = delete;
  // Waits for the line to close (or go quiet) and gives what came.
  std::string Received();
  ~FarEnd() { Received(); }

 private:
  int fd_;
  std::string received_;
  std::thread reader_;
};

}  // namespace line_test
