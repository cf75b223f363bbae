// The console when standard output is a terminal: the presenter follows every
// operation, and standard output is interpreted into the cells.

#include <gtest/gtest.h>

#include "platform/host/console.h"
#include "platform/host/output_streams.h"
#include "platform/host/terminal_presenter.h"

namespace platform {
namespace {

class ConsoleOnTerminal : public ::testing::Test {
 protected:
  ConsoleOnTerminal() {
    display.SetPresenter(&presenter);
    console.Flush();
    terminal.Clear();
  }
  Display display;
  StringOutputStream terminal{true};
  TerminalPresenter presenter{terminal, false};
  Console console{display, terminal};
};

TEST_F(ConsoleOnTerminal, TheTerminalFollowsEachOperationWithoutATranscript) {
  console.GotoXY(5, 2);
  EXPECT_EQ(terminal.Text(), "\x1b[2;5H");
  terminal.Clear();
  console.TextColor(12);
  console.WriteLine("Hi");
  EXPECT_EQ(terminal.Text(), "\x1b[0;91;40mHi\x1b[3;1H");
  terminal.Clear();
  console.Flush();
  EXPECT_EQ(terminal.Text(), "");
}

TEST_F(ConsoleOnTerminal, StandardOutputIsDrawnWithItsOwnColours) {
  console.TextColor(14);
  console.GotoXY(4, 21);
  console.WriteStandardOutput("\x1b[1;31mHatch\x1b[0;3");
  console.WriteStandardOutput("4mgear\r\n");
  const Screen& cells = display.Cells();
  EXPECT_EQ(cells.RowText(21).substr(3, 9), "Hatchgear");
  EXPECT_EQ(cells.At(4, 21).attribute, 0x0C);
  EXPECT_EQ(cells.At(9, 21).attribute, 0x01);
  EXPECT_EQ(console.WhereX(), 1);
  EXPECT_EQ(console.WhereY(), 22);
  EXPECT_EQ(console.TextAttribute(), 0x0E);  // the console's colour is its own
  EXPECT_EQ(terminal.Text().find('\x1b' + std::string("[1;31m")), std::string::npos);  // nothing passed on raw
  console.Write("x");
  EXPECT_EQ(cells.At(1, 22), (Cell{'x', 0x0E}));
}

// The end of a run leaves the cursor below what the screen shows, for the
// shell's prompt; a line end below row 25 when the screen is full.
TEST_F(ConsoleOnTerminal, FinishLeavesTheCursorBelowTheScreen) {
  console.GotoXY(5, 19);
  console.Write("\xC4\xC4");
  console.GotoXY(1, 19);
  terminal.Clear();
  console.Finish();
  EXPECT_EQ(terminal.Text(), "\x1b[20;1H");
  terminal.Clear();
  console.Flush();  // nothing changed: the cursor stays there
  EXPECT_EQ(terminal.Text(), "");

  console.GotoXY(80, 25);
  console.Write("x");  // the last cell: the screen scrolls, row 24 shows "x"
  console.GotoXY(1, 25);
  console.Write("y");
  terminal.Clear();
  console.Finish();
  EXPECT_EQ(terminal.Text(), "\x1b[25;1H\r\n");
}

}  // namespace
}  // namespace platform
