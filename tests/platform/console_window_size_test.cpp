// The terminal window's size, and its changes.

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include "platform/host/window_size.h"

namespace platform {
namespace {

TEST(WindowSize, OfAPseudoTerminalAndOfNone) {
  for (auto [columns, rows] : {std::pair{40, 12}, {200, 60}, {0, 0}}) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    // The size given to openpty belongs to the terminal pair, so asking the slave returns it: 40
    // by 12 comes back as columns 40, rows 12.
    const auto found = TerminalWindowSize(slave);
    if (columns == 0) {
      EXPECT_FALSE(found);  // nobody sized it
    } else {
      ASSERT_TRUE(found);
      EXPECT_EQ(found->columns, columns);
      EXPECT_EQ(found->rows, rows);
    }
    close(master);
    close(slave);
  }
  // A pipe has no window size at all, and the answer is empty just as for the 0 by 0 terminal.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_FALSE(TerminalWindowSize(fds[1]));
  close(fds[0]);
  close(fds[1]);
}

TEST(WindowSize, HoldsTheScreenFrom80x25On) {
  EXPECT_TRUE(HoldsScreen(WindowSize{80, 25}));
  EXPECT_TRUE(HoldsScreen(WindowSize{200, 60}));
  // One column or one row short is enough to fail, whatever the other side measures.
  EXPECT_FALSE(HoldsScreen(WindowSize{79, 25}));
  EXPECT_FALSE(HoldsScreen(WindowSize{80, 24}));
  EXPECT_FALSE(HoldsScreen(WindowSize{40, 12}));
  EXPECT_TRUE(HoldsScreen(std::nullopt));  // a size it does not tell
}

TEST(WindowSize, AChangeIsNotedWhileWatched) {
  // Takes any change left noted earlier in the process, so the first check under the watch starts
  // from none.
  TakeWindowChanged();
  {
    WindowChangeWatch watch;
    EXPECT_FALSE(TakeWindowChanged());
    // raise returns only after a handler has run in this thread, so the next line can check at
    // once without waiting.
    ASSERT_EQ(raise(SIGWINCH), 0);
    EXPECT_TRUE(TakeWindowChanged());
    EXPECT_FALSE(TakeWindowChanged());  // told once
  }
  ASSERT_EQ(raise(SIGWINCH), 0);  // not watched: ignored, as by default
  EXPECT_FALSE(TakeWindowChanged());
}

}  // namespace
}  // namespace platform
