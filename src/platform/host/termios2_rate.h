#pragma once
// Line rates without a B-constant (14400, 28800, 7200, ...). They go through
// the kernel's termios2 with BOTHER, whose header cannot share a translation
// unit with <termios.h>, hence this file of its own.

namespace platform {

// Sets the input and output rate of the tty `fd` to exactly `rate` bits per
// second, leaving the rest of its settings. False when the kernel refuses.
bool SetArbitraryRate(int fd, unsigned rate);

// The output rate of the tty `fd` as the kernel holds it; 0 when unknown.
unsigned ReadArbitraryRate(int fd);

}  // namespace platform
