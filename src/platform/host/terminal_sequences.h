#pragma once
// What a terminal sends for one key or one mouse report, turned into what the
// PC keyboard would give: an ordinary key is one byte; an extended key (arrows,
// Home, End, PgUp, PgDn, Ins, Del, F1-F12, Shift-Tab, Alt+letter) is a zero byte
// followed by its scan code. Mouse reports (SGR "ESC [ < b ; x ; y M/m" and the
// older "ESC [ M b x y") come in the same stream and are decoded here too.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {

struct MouseReport {
  enum class Action { kPress, kRelease, kMotion, kWheel };
  Action action = Action::kMotion;
  int button = -1;  // 0 left, 1 middle, 2 right; -1 none or not known (an old-style release)
  int column = 0;   // text cell, counted from 0
  int row = 0;
};

struct TerminalInput {
  std::string keyBytes;               // the PC key bytes (empty for a mouse report or a dropped sequence)
  std::optional<MouseReport> mouse;   // a mouse report
  std::optional<std::uint8_t> unread; // a byte read ahead that starts the next item
};

// Scan codes of the PC keyboard that the terminal's sequences map to.
namespace scan {
inline constexpr std::uint8_t kShiftTab = 15, kF1 = 59, kF10 = 68, kHome = 71, kUp = 72, kPageUp = 73,
                              kLeft = 75, kRight = 77, kEnd = 79, kDown = 80, kPageDown = 81,
                              kInsert = 82, kDelete = 83, kF11 = 133, kF12 = 134;
}  // namespace scan

// The scan code of Alt with a letter (either case), or 0 for any other byte.
std::uint8_t AltLetterScanCode(std::uint8_t letter);

// Decodes the item that begins with `first`. `next` gives the byte that follows
// when one arrives soon (a terminal sends a sequence at once), else nullopt, so
// that ESC alone is the Escape key. Unknown sequences are consumed and dropped.
TerminalInput DecodeTerminalInput(std::uint8_t first,
                                  const std::function<std::optional<std::uint8_t>()>& next);

}  // namespace platform
