#include "platform/pc/receive_pacer.h"

#include <time.h>

#include <algorithm>

namespace platform {

std::uint64_t ReceivePacer::CharacterTime(LineFormat format) {
  const unsigned dataBits = 5u + (format.lcr & 0x03u);
  const bool parity = format.lcr & 0x08;
  // Counted in half bits, for the one and a half stop bits of a 5-bit format.
  unsigned stopHalves = 2;
  if (format.lcr & 0x04) stopHalves = dataBits == 5 ? 3 : 4;
  const unsigned halves = 2u * (1u + dataBits + (parity ? 1u : 0u)) + stopHalves;
  const std::uint64_t divisor = format.divisor == 0 ? 1 : format.divisor;
  // One bit lasts divisor / 115200 seconds.
  return halves * divisor * 1'000'000'000ull / (2ull * 115200ull);
}

void ReceivePacer::SetFormat(LineFormat format, std::uint64_t nowNs) {
  characterNs_ = CharacterTime(format);
  // A character under way keeps arriving at the old rate; the next one
  // cannot be complete before a whole character time at the new one.
  nextNs_ = std::max(started_ ? nextNs_ : 0, nowNs + characterNs_);
  started_ = true;
}

bool ReceivePacer::Take(std::uint64_t nowNs) {
  if (!started_) {
    started_ = true;
    nextNs_ = nowNs + characterNs_;
  }
  if (nowNs < nextNs_) return false;
  // Characters the UART could have received while nobody looked are there
  // at once, up to a second's worth.
  const std::uint64_t earliest = nowNs > kBurstNs ? nowNs - kBurstNs : 0;
  nextNs_ = std::max(nextNs_, earliest) + characterNs_;
  return true;
}

std::uint64_t MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000ull + static_cast<std::uint64_t>(now.tv_nsec);
}

}  // namespace platform
