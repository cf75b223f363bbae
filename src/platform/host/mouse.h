#pragma once
// The mouse of the setup menu: an xterm-compatible terminal's mouse reports,
// which come in the same input stream as the keys (read through the
// TerminalKeyboard). The menu turns the reports on while it runs.
//
// The PC menu polls a mouse driver and parks the pointer at a fixed cell at
// each call; a terminal's pointer cannot be moved, so "parking" takes the cell
// where the pointer stands at each call as the parking cell.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "platform/host/environment.h"
#include "platform/host/exit_hooks.h"
#include "platform/host/signal_restores.h"
#include "platform/host/terminal_keyboard.h"

namespace platform {

// Mouse codes of the menu: 128 up, 129 down, 130 left, 131 right, 132 the right
// button, 133 the left button.
namespace mouse_code {
inline constexpr std::uint8_t kUp = 128, kDown = 129, kLeft = 130, kRight = 131, kRightButton = 132,
                              kLeftButton = 133;
}  // namespace mouse_code

// Turns mouse reports into menu codes, relative to the parking cell: a row more
// than two below it gives down, a row above it up, a column more than two right
// of it right, a column left of it left (in that order, and a movement replaces
// a button); a press of the left or the right button alone gives its code, both
// buttons together none. Further presses of a button within 200 ms of its code,
// or of such a further press, give no code again (a double or triple click is
// one press: the PC menu counted presses away until 200 ms passed without one).
class MouseCodes {
 public:
  using Time = std::chrono::steady_clock::time_point;
  static constexpr std::chrono::milliseconds kPressQuiet{200};

  // The parking cell becomes the pointer's cell (or the next reported one, while
  // none is known).
  void Park();
  std::optional<std::uint8_t> Feed(const MouseReport& report, Time now);

 private:
  std::optional<std::pair<int, int>> pointer_, park_;  // column, row from 0
  bool held_[3] = {false, false, false};
  int quietButton_ = -1;
  Time quietUntil_{};
};

class Mouse {
 public:
  // A mouse when standard input and output are a terminal whose TERM is
  // xterm-compatible; nullptr otherwise.
  static std::unique_ptr<Mouse> ForProcess(TerminalKeyboard& keyboard, const Environment& environment,
                                           ExitHooks& exitHooks);
  // Reads through `keyboard`; writes the report switches to `outputFd`.
  Mouse(TerminalKeyboard& keyboard, int outputFd, ExitHooks& exitHooks);
  ~Mouse();
  Mouse(const Mouse&) = delete;
  Mouse& operator=(const Mouse&) = delete;

  // The terminal's mouse reports on (every motion, SGR encoding) and off again.
  // The exit hook turns them off at every end of the run, a signal before the
  // process ends or stops.
  void ReportsOn();
  void ReportsOff();

  void Park() { codes_.Park(); }

  // The next key byte or mouse code, waiting for one; nullopt when the input ends.
  struct Input {
    std::optional<std::uint8_t> key;
    std::optional<std::uint8_t> code;
  };
  std::optional<Input> ReadKeyOrCode();

 private:
  struct Switch;
  TerminalKeyboard& keyboard_;
  std::shared_ptr<Switch> switch_;  // shared with the exit hook
  SignalRestore signalRestore_;     // turns the reports off on a signal, on again after a stop
  MouseCodes codes_;
};

// Whether a TERM value names an xterm-compatible terminal (one that sends mouse reports).
bool IsXtermCompatible(std::string_view term);

}  // namespace platform
