#pragma once
// How fast a UART can take characters from its line: at most one character a
// character time at the rate and format it is programmed with. A host line
// that never stops sending (/dev/zero, a flooding pty or socket) then arrives
// like a fast caller at the port's rate, so the interrupt routine gets time
// between characters and every step of a run moves on.

#include <cstdint>

#include "platform/pc/serial_line.h"

namespace platform {

class ReceivePacer {
 public:
  // The format the UART is programmed with, from `nowNs` (a monotonic time in
  // nanoseconds) on. Until a format is given the pacer assumes the fastest the
  // chip can go (divisor 1, 8N1); a divisor of 0 counts as 1, as it does on the
  // chip's baud generator.
  void SetFormat(LineFormat format, std::uint64_t nowNs);

  // Whether the UART has received one more character by `nowNs`; if so, that
  // character is counted as taken. Time that passed with nothing taken lets
  // at most a second's worth of characters through at once.
  bool Take(std::uint64_t nowNs);

  // Nanoseconds one character takes on the line: start bit, data bits,
  // parity bit and stop bits (1.5 for 5 data bits with two stop bits).
  static std::uint64_t CharacterTime(LineFormat format);

 private:
  static constexpr std::uint64_t kBurstNs = 1'000'000'000;

  std::uint64_t characterNs_ = CharacterTime({1, 0x03});
  bool started_ = false;
  std::uint64_t nextNs_ = 0;  // when the next character is complete
};

// The monotonic clock, in nanoseconds.
std::uint64_t MonotonicNanoseconds();

}  // namespace platform
