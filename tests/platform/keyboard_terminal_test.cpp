// The process keyboard on a real pseudo-terminal and on a pipe.

#include <fcntl.h>
#include <signal.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host/signal_restores.h"
#include "platform/host/terminal_keyboard.h"
#include "platform/host/window_size.h"

namespace {

using platform::ExitHooks;
using platform::TerminalKeyboard;

// Owns both ends of a pseudo-terminal: a test types by writing to the master, while the keyboard
// reads the slave. Each test declares it before the keyboard, so the descriptors are still open
// when the keyboard is destroyed.
class Pty {
 public:
  Pty() {
    // With both set to -1, the ASSERT_GE on master ends the test and the destructor closes
    // nothing.
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) master = slave = -1;
  }
  ~Pty() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
  // Returns void because ASSERT_EQ needs it; a short write is recorded as a failure but ends only
  // this helper, not the calling test.
  void Type(const std::string& bytes) const {
    ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Asks through the slave, the descriptor the keyboard is given, so a change made by the keyboard
  // shows here.
  termios Modes() const {
    termios modes{};
    tcgetattr(slave, &modes);
    return modes;
  }
  int master = -1, slave = -1;
};

// Makes exactly count reads, so asking for more than was typed would block on a terminal. An empty
// result becomes -1, which keeps the end of input apart from the byte 0 that introduces an
// extended key.
std::vector<int> ReadKeys(TerminalKeyboard& keyboard, int count) {
  std::vector<int> keys;
  for (int i = 0; i < count; ++i) {
    auto key = keyboard.ReadKeyByte();
    keys.push_back(key ? *key : -1);
  }
  return keys;
}

TEST(TerminalKeyboard, SequencesBecomePcKeysAndTheModesAreRestoredAfterEachRead) {
  Pty pty;
  ASSERT_GE(pty.master, 0);
  const termios before = pty.Modes();
  ExitHooks hooks;
  TerminalKeyboard keyboard(hooks, pty.slave);
  ASSERT_TRUE(keyboard.IsTerminal());

  // Gives eight key bytes: 'a', then 0 72, 0 63 and 0 45 for the three sequences, then CR.
  pty.Type("a\x1b[A\x1b[15~\x1bx\r");
  // Two reads stop between the 0 and the 72 of the Up key, so the second half has to survive the
  // restored modes until the next read.
  EXPECT_EQ(ReadKeys(keyboard, 2), (std::vector<int>{'a', 0}));
  const termios between = pty.Modes();
  EXPECT_EQ(between.c_lflag, before.c_lflag);
  EXPECT_EQ(between.c_iflag, before.c_iflag);
  // Up, F5, Alt+X and Enter as the PC gives them (Enter stays CR in raw mode).
  EXPECT_EQ(ReadKeys(keyboard, 6), (std::vector<int>{72, 0, 63, 0, 45, '\r'}));
  EXPECT_EQ(pty.Modes().c_lflag, before.c_lflag);
}

TEST(TerminalKeyboard, EscapeAloneIsTheEscapeKeyAndUnknownSequencesAreDropped) {
  Pty pty;
  ASSERT_GE(pty.master, 0);
  ExitHooks hooks;
  TerminalKeyboard keyboard(hooks, pty.slave);
  pty.Type("\x1b");
  EXPECT_EQ(keyboard.ReadKeyByte(), 27);
  // Both complete sequences vanish and 'z' is the first key. ESC before '5' forms no known key, so
  // both bytes come through. The literal is split because \x1b5 would be read as a single hex
  // escape.
  pty.Type("\x1b[99~\x1b[?1;2cz\x1b" "5");
  EXPECT_EQ(ReadKeys(keyboard, 3), (std::vector<int>{'z', 27, '5'}));
}

TEST(TerminalKeyboard, MouseReportsGoToTheListenerNotToTheKeys) {
  Pty pty;
  ASSERT_GE(pty.master, 0);
  ExitHooks hooks;
  TerminalKeyboard keyboard(hooks, pty.slave);
  std::vector<std::pair<int, int>> cells;
  keyboard.SetMouseListener([&](const platform::MouseReport& report) {
    cells.emplace_back(report.column, report.row);
  });
  // The report precedes 'k', so one read has to consume it, call the listener and still return the
  // key. Its position counts from 1 and the listener's from 0: 10;5 becomes column 9, row 4.
  pty.Type("\x1b[<35;10;5Mk");
  EXPECT_EQ(keyboard.ReadKeyByte(), 'k');
  EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{9, 4}}));
}

TEST(TerminalKeyboard, FlushDiscardsTheTerminalsTypeAhead) {
  Pty pty;
  ASSERT_GE(pty.master, 0);
  ExitHooks hooks;
  TerminalKeyboard keyboard(hooks, pty.slave);
  pty.Type("typed ahead");
  usleep(20000);
  keyboard.FlushTypeAhead();
  pty.Type("x");
  EXPECT_EQ(keyboard.ReadKeyByte(), 'x');
  // Also what a read took in with a key before it and has not handed out.
  pty.Type("ab");
  usleep(20000);
  EXPECT_EQ(keyboard.ReadKeyByte(), 'a');
  keyboard.FlushTypeAhead();
  pty.Type("y");
  EXPECT_EQ(keyboard.ReadKeyByte(), 'y');
}

TEST(TerminalKeyboard, ExitHooksRestoreTheModesWhileAReadHoldsRawMode) {
  Pty pty;
  ASSERT_GE(pty.master, 0);
  const termios before = pty.Modes();
  ExitHooks hooks;
  TerminalKeyboard keyboard(hooks, pty.slave);
  std::optional<std::uint8_t> key;
  // The reader blocks because nothing has been typed yet. It alone writes key, which is looked at
  // only after the join.
  std::thread reader([&] { key = keyboard.ReadKeyByte(); });
  bool raw = false;
  // Waits up to about a second (500 times 2 ms) for the reader to clear ICANON; hooks run before
  // that would have no changed modes to restore.
  for (int i = 0; i < 500 && !raw; ++i, usleep(2000)) raw = (pty.Modes().c_lflag & ICANON) == 0;
  EXPECT_TRUE(raw);
  hooks.RunAll();  // what a signal arriving during the read does
  EXPECT_EQ(pty.Modes().c_lflag, before.c_lflag);
  pty.Type("q\r");  // the terminal is back in line mode: the read ends with the line
  reader.join();
  EXPECT_EQ(key, 'q');
  EXPECT_EQ(pty.Modes().c_lflag, before.c_lflag);
}

TEST(TerminalKeyboard, AHeldKeyModeStaysBetweenReadsUntilReleased) {
  Pty pty;
  ASSERT_GE(pty.master, 0);
  const termios before = pty.Modes();
  ExitHooks hooks;
  TerminalKeyboard keyboard(hooks, pty.slave);
  // Holding changes the modes at once, before any read, as the next check shows.
  keyboard.HoldKeyMode(true);
  auto echoOff = [&] { return (pty.Modes().c_lflag & (ICANON | ECHO)) == 0; };
  EXPECT_TRUE(echoOff());
  pty.Type("ab\r");
  EXPECT_EQ(ReadKeys(keyboard, 2), (std::vector<int>{'a', 'b'}));
  EXPECT_TRUE(echoOff());  // keys typed now are not echoed by the terminal
  // This byte was left over from the typing above; it stays CR because the held mode does not turn
  // it into a newline.
  EXPECT_EQ(keyboard.ReadKeyByte(), '\r');
  keyboard.HoldKeyMode(false);
  EXPECT_EQ(pty.Modes().c_lflag, before.c_lflag);
  EXPECT_EQ(pty.Modes().c_iflag, before.c_iflag);

  keyboard.HoldKeyMode(true);
  hooks.RunAll();  // a signal or the I/O-error stop while the mode is held
  EXPECT_EQ(pty.Modes().c_lflag, before.c_lflag);
  // No line end follows, so line mode would keep this byte back; the read gets it only by
  // switching the modes itself.
  pty.Type("c");
  EXPECT_EQ(keyboard.ReadKeyByte(), 'c');  // later reads still take their own raw mode
  // The hooks have already restored the modes, so this late release must leave them as they are.
  keyboard.HoldKeyMode(false);
  EXPECT_EQ(pty.Modes().c_lflag, before.c_lflag);
}

TEST(TerminalKeyboard, NonBlockingInputIsWaitedFor) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // Adds O_NONBLOCK to the flags already set; a read of the empty pipe then fails at once instead
  // of waiting.
  fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  ExitHooks hooks;
  TerminalKeyboard keyboard(hooks, fds[0]);
  // The delay lets the first read find the pipe empty. Closing the write end after 'k' is what
  // makes the second read report the end, -1.
  std::thread writer([&] {
    usleep(20000);
    ASSERT_EQ(write(fds[1], "k", 1), 1);
    close(fds[1]);
  });
  EXPECT_EQ(ReadKeys(keyboard, 2), (std::vector<int>{'k', -1}));
  writer.join();
  close(fds[0]);
}

TEST(TerminalKeyboard, APipeIsReadByteByByteAndNeverFlushed) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string input = "ab\x1b[A\n";
  ASSERT_EQ(write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  // With the write end closed, the seventh read sees the end of the input after six bytes instead
  // of blocking.
  close(fds[1]);
  ExitHooks hooks;
  TerminalKeyboard keyboard(hooks, fds[0]);
  EXPECT_FALSE(keyboard.IsTerminal());
  // Must leave the piped bytes alone: all six are expected below, with ESC [ A as three plain
  // bytes and not as the Up key.
  keyboard.FlushTypeAhead();
  EXPECT_EQ(ReadKeys(keyboard, 7), (std::vector<int>{'a', 'b', 27, '[', 'A', '\n', -1}));
  close(fds[0]);
}

// What the signal handlers run for a stop and the continuation after it.
TEST(TerminalKeyboard, AStopGivesTheModesBackAndTheContinuationTakesThemAndRedraws) {
  Pty pty;
  ASSERT_GE(pty.master, 0);
  const termios before = pty.Modes();
  ExitHooks hooks;
  TerminalKeyboard keyboard(hooks, pty.slave);
  int redraws = 0;
  keyboard.SetResumeListener([&] { ++redraws; });
  keyboard.HoldKeyMode(true);
  EXPECT_EQ(pty.Modes().c_lflag & ICANON, 0u);

  // These functions take no keyboard; they reach the held modes through state shared across the
  // process.
  platform::GiveTerminalBack();
  EXPECT_EQ(pty.Modes().c_lflag, before.c_lflag);
  EXPECT_EQ(pty.Modes().c_iflag, before.c_iflag);
  platform::TakeTerminalBack();
  platform::NoteResumed();
  EXPECT_EQ(pty.Modes().c_lflag & ICANON, 0u);

  pty.Type("k");
  EXPECT_EQ(ReadKeys(keyboard, 1), (std::vector<int>{'k'}));
  // Counted after the read has returned: one stop and continuation make one redraw.
  EXPECT_EQ(redraws, 1);
  keyboard.HoldKeyMode(false);
  EXPECT_EQ(pty.Modes().c_lflag, before.c_lflag);
  platform::GiveTerminalBack();  // nothing held: nothing to give back
  EXPECT_EQ(pty.Modes().c_lflag, before.c_lflag);
  platform::TakeTerminalBack();
  EXPECT_EQ(pty.Modes().c_lflag, before.c_lflag);
}

// A window that changes size while a key is awaited is drawn again, once for
// however many changes came, while the change is watched.
TEST(TerminalKeyboard, AChangeOfTheWindowsSizeRedraws) {
  Pty pty;
  ASSERT_GE(pty.master, 0);
  ExitHooks hooks;
  TerminalKeyboard keyboard(hooks, pty.slave);
  int redraws = 0;
  keyboard.SetResumeListener([&] { ++redraws; });
  // Has to exist before the signals are raised, since SIGWINCH is ignored by default. A handler
  // has run by the time raise returns, so both changes precede the read.
  platform::WindowChangeWatch watch;
  ASSERT_EQ(raise(SIGWINCH), 0);
  ASSERT_EQ(raise(SIGWINCH), 0);
  pty.Type("k");
  EXPECT_EQ(ReadKeys(keyboard, 1), (std::vector<int>{'k'}));
  EXPECT_EQ(redraws, 1);
  // The first read used up the noted change, so this one must not redraw again.
  pty.Type("j");
  EXPECT_EQ(ReadKeys(keyboard, 1), (std::vector<int>{'j'}));
  EXPECT_EQ(redraws, 1);
}

}  // namespace
