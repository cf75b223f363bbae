#pragma once
// The terminal window the screen is drawn in, for a part of a program that
// needs the whole 80 x 25 screen to be used at all (the setup menu).

#include <functional>
#include <string>

#include "platform/host/window_size.h"

namespace platform {

class ScreenWindow {
 public:
  // The text shown in place of the screen in a window of the given size.
  using Notice = std::function<std::string(WindowSize)>;

  virtual ~ScreenWindow() = default;

  // From now on the window shows the screen while it holds 80 x 25, and
  // otherwise the notice, in place of any transcript; every change of the
  // window's size draws the one or the other anew.
  virtual void HoldScreen(Notice notice) = 0;
  // Back to how the run began on this terminal: a window that does not hold
  // the screen gets the plain transcript from here on, below the notice.
  virtual void ReleaseScreen() = 0;
  // False while the notice stands in place of the screen: keys typed then
  // were typed at the notice.
  virtual bool ScreenShown() const = 0;
};

}  // namespace platform
