#pragma once
// The size of a terminal's window, and its changes (SIGWINCH).

#include <optional>

namespace platform {

struct WindowSize {
  int columns = 0;
  int rows = 0;
};

// The window of the terminal on `fd`; nullopt when `fd` is no terminal or its
// terminal tells no size (a pseudo terminal nobody sized reports 0 x 0).
std::optional<WindowSize> TerminalWindowSize(int fd);

// Whether the window holds the 80 x 25 screen. A window of unknown size is
// taken to hold it, as the programs always took every terminal to.
bool HoldsScreen(const std::optional<WindowSize>& size);

// While it lives, a change of the terminal window's size is noted, for
// TakeWindowChanged to tell. The signal ends a wait in poll like the other
// signals caught; only one watch lives at a time.
class WindowChangeWatch {
 public:
  WindowChangeWatch();
  ~WindowChangeWatch();
  WindowChangeWatch(const WindowChangeWatch&) = delete;
  WindowChangeWatch& operator=(const WindowChangeWatch&) = delete;
};

// Whether the window changed since the last call.
bool TakeWindowChanged();

}  // namespace platform
