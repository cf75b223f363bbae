#pragma once
// The PC keyboard as the BIOS gives it: an ordinary key is one byte; an
// extended key (arrows, function keys, Alt+letter) is a zero byte followed by
// its scan code.

#include <cstdint>
#include <optional>

namespace platform {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Discards keys typed ahead (a terminal's pending input only; input that is
  // not a terminal is never read or discarded here).
  virtual void FlushTypeAhead() = 0;
  // The next byte of a key, waiting for it; nullopt when the input has ended.
  virtual std::optional<std::uint8_t> ReadKeyByte() = 0;
  // While held, a terminal stays in its key mode (raw, no echo) between reads
  // too, so that keys typed while the program draws are not echoed by the
  // terminal into the screen. Released, it is back in its own modes. Nothing
  // for a keyboard that is not a terminal.
  virtual void HoldKeyMode(bool hold) { static_cast<void>(hold); }
};

}  // namespace platform
