/*
 * Sets and reads a tty's speed as a plain number through the kernel's own ioctls.
 */
#include "platform/host/termios2_rate.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>

// <sys/ioctl.h> would drag in the C library's termios declarations.
extern "C" int ioctl(int fd, unsigned long request, ...);

namespace platform {

bool SetArbitraryRate(int fd, unsigned rate) {
  struct termios2 settings {};
  if (ioctl(fd, TCGETS2, &settings) != 0) return false;
  // The rate selector is held twice, for output and, shifted, for input; old bits left in either
  // would mix with BOTHER.
  settings.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
  settings.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  settings.c_ospeed = rate;
  settings.c_ispeed = rate;
  return ioctl(fd, TCSETS2, &settings) == 0;
}

unsigned ReadArbitraryRate(int fd) {
  struct termios2 settings {};
  if (ioctl(fd, TCGETS2, &settings) != 0) return 0;
  return settings.c_ospeed;
}

}  // namespace platform
