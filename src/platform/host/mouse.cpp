/*
 * Switches a terminal's mouse reports on and off and turns the reports read from the keyboard
 * stream into menu codes. ReadKeyOrCode pulls items from the keyboard, hands keys straight on and
 * passes reports through MouseCodes, which keeps the pointer, the parking cell and the held
 * buttons between calls. The on/off state lives in a Switch shared by the normal calls, the exit
 * hook and the signal restore, so each of them writes the sequences only when that state calls for
 * it.
 */
#include "platform/host/mouse.h"

#include <csignal>
#include <string_view>

#include <unistd.h>

#include "platform/host/signal_restores.h"

namespace platform {

namespace {

// Button events, every motion, SGR-encoded reports (any column, press and
// release told apart).
constexpr std::string_view kReportsOn = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
constexpr std::string_view kReportsOff = "\x1b[?1006l\x1b[?1003l\x1b[?1000l";

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t wrote = write(fd, bytes.data(), bytes.size());
    if (wrote <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
}

}  // namespace

// Whether the reports are on. The signal restores read it too, so it changes
// with the signals held; they only write, which is async-signal-safe.
struct Mouse::Switch {
  int fd = 1;
  volatile std::sig_atomic_t on = 0;
  // Kept apart from `on`, which stays 1 through a stop, so TakeBack can tell that the reports are
  // to come on again.
  volatile std::sig_atomic_t givenBack = 0;  // a stop turned them off for its length
  void On() {
    SignalsHeld held;
    if (!on) {
      WriteAll(fd, kReportsOn);
      on = 1;
    }
  }
  void Off() {
    // Held across both the write and the flag, so a signal cannot run GiveBack between them and
    // find `on` disagreeing with the terminal.
    SignalsHeld held;
    if (on) {
      WriteAll(fd, kReportsOff);
      on = 0;
    }
  }
  static void GiveBack(void* context) {
    auto* reports = static_cast<Switch*>(context);
    if (reports->on && !reports->givenBack) {
      WriteAll(reports->fd, kReportsOff);
      reports->givenBack = 1;
    }
  }
  static void TakeBack(void* context) {
    auto* reports = static_cast<Switch*>(context);
    if (!reports->givenBack) return;
    reports->givenBack = 0;
    // After an Off since the give-back, `on` is 0 and the reports stay off.
    if (reports->on) WriteAll(reports->fd, kReportsOn);
  }
};

void MouseCodes::Park() {
  park_ = pointer_;
}

// Button state is worked out first, then the pointer's cell may replace the code. Parked at column
// 10, row 5, the pointer gives no movement within columns 10 to 12 and rows 5 to 7; row 8 gives
// down, column 9 left. The parking cell stays put until Park, so each further report from outside
// that area gives a movement again.
std::optional<std::uint8_t> MouseCodes::Feed(const MouseReport& report, Time now) {
  pointer_ = {report.column, report.row};
  if (!park_) park_ = pointer_;
  std::optional<std::uint8_t> code;
  const bool known = report.button >= 0 && report.button < 3;
  if (report.action == MouseReport::Action::kPress && known) {
    held_[report.button] = true;
    // With a code at 0 ms, a press at 150 ms is swallowed and moves the end from 200 to 350 ms; a
    // press at 350 ms counts again.
    const bool quiet = report.button == quietButton_ && now < quietUntil_;
    if (!quiet && held_[0] && !held_[1] && !held_[2]) code = mouse_code::kLeftButton;
    if (!quiet && held_[2] && !held_[0] && !held_[1]) code = mouse_code::kRightButton;
    // A press swallowed as a repeat keeps the button quiet for a while longer:
    // the presses are counted away until a whole pause passes without one.
    if (code || quiet) {
      quietButton_ = report.button;
      quietUntil_ = now + kPressQuiet;
    }
  } else if (report.action == MouseReport::Action::kRelease) {
    if (known) {
      held_[report.button] = false;
    } else {
      // A release that names no known button clears all three, or a button left marked as held
      // would block later single presses.
      held_[0] = held_[1] = held_[2] = false;
    }
  }
  const auto [parkColumn, parkRow] = *park_;
  if (report.row > parkRow + 2) {
    code = mouse_code::kDown;
  } else if (report.row < parkRow) {
    code = mouse_code::kUp;
  } else if (report.column > parkColumn + 2) {
    code = mouse_code::kRight;
  } else if (report.column < parkColumn) {
    code = mouse_code::kLeft;
  }
  return code;
}

bool IsXtermCompatible(std::string_view term) {
  static constexpr std::string_view kFamilies[] = {
      "xterm", "screen", "tmux", "rxvt", "alacritty", "kitty", "foot", "wezterm",
      "st-",   "konsole", "gnome", "putty", "mintty", "iterm", "vte", "contour"};
  // Matched whole, since the family entry "st-" needs its dash: "st-256color" passes, another name
  // merely starting with "st" does not.
  if (term == "st") return true;
  for (std::string_view family : kFamilies) {
    if (term.substr(0, family.size()) == family) return true;
  }
  return false;
}

std::unique_ptr<Mouse> Mouse::ForProcess(TerminalKeyboard& keyboard, const Environment& environment,
                                         ExitHooks& exitHooks) {
  if (!keyboard.IsTerminal() || isatty(STDOUT_FILENO) != 1) return nullptr;
  auto term = environment.Get("TERM");
  if (!term || !IsXtermCompatible(*term)) return nullptr;
  return std::make_unique<Mouse>(keyboard, STDOUT_FILENO, exitHooks);
}

Mouse::Mouse(TerminalKeyboard& keyboard, int outputFd, ExitHooks& exitHooks)
    : keyboard_(keyboard),
      switch_(std::make_shared<Switch>()),
      signalRestore_(Switch::GiveBack, Switch::TakeBack, switch_.get()) {
  switch_->fd = outputFd;
  // The hook holds only a weak pointer, so once the Mouse is gone it does nothing.
  std::weak_ptr<Switch> weak = switch_;
  exitHooks.Install([weak] {
    if (auto held = weak.lock()) held->Off();
  });
  // Reports read while a line is typed still move the pointer.
  keyboard_.SetMouseListener([this](const MouseReport& report) { codes_.Feed(report, std::chrono::steady_clock::now()); });
}

Mouse::~Mouse() {
  // The listener captures `this`, so it is removed before the members it uses are destroyed.
  keyboard_.SetMouseListener(nullptr);
  switch_->Off();
}

void Mouse::ReportsOn() { switch_->On(); }

void Mouse::ReportsOff() { switch_->Off(); }

std::optional<Mouse::Input> Mouse::ReadKeyOrCode() {
  for (;;) {
    auto item = keyboard_.ReadKeyOrMouse();
    if (!item) return std::nullopt;
    if (item->key) return Input{item->key, std::nullopt};
    // Reports that give no code are absorbed here and the wait goes on.
    if (auto code = codes_.Feed(*item->mouse, std::chrono::steady_clock::now())) return Input{std::nullopt, code};
  }
}

}  // namespace platform
