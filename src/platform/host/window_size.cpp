/*
 * Reads a terminal's size by ioctl and turns SIGWINCH into a flag that callers poll. The watch's
 * constructor installs the handler and its destructor puts back the former action, kept in one
 * static that a second, overlapping watch would overwrite.
 */
#include "platform/host/window_size.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>

#include "platform/pc/screen.h"

namespace platform {

namespace {

std::atomic<int> changed{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler changes it");

struct sigaction replaced {};

void NoteChange(int) {
  changed.store(1);
}

}  // namespace

std::optional<WindowSize> TerminalWindowSize(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0)
    return std::nullopt;
  return WindowSize{size.ws_col, size.ws_row};
}

bool HoldsScreen(const std::optional<WindowSize>& size) {
  return !size || (size->columns >= Screen::kColumns && size->rows >= Screen::kRows);
}

WindowChangeWatch::WindowChangeWatch() {
  struct sigaction action {};
  action.sa_handler = NoteChange;
  // Interrupted reads resume by themselves; poll still returns with EINTR.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGWINCH, &action, &replaced);
}

WindowChangeWatch::~WindowChangeWatch() {
  sigaction(SIGWINCH, &replaced, nullptr);
}

bool TakeWindowChanged() {
  // Reading and clearing in one step loses no signal that lands in between; several changes before
  // a call count as one.
  return changed.exchange(0) != 0;
}

}  // namespace platform
