// The terminal presenter: only changed cells, colours, glyphs, the cursor.

#include <gtest/gtest.h>

#include "platform/host/output_streams.h"
#include "platform/host/signal_restores.h"
#include "platform/host/terminal_presenter.h"

namespace platform {
namespace {

class Presenter : public ::testing::Test {
 protected:
  // Shows the blank screen once and forgets that output.
  void PresentBlank(TerminalPresenter& presenter) {
    presenter.Present(screen);
    terminal.Clear();
  }
  Screen screen;
  StringOutputStream terminal{true};
};

TEST_F(Presenter, FirstPresentSendsEveryCell) {
  TerminalPresenter presenter(terminal, false);
  screen.At(1, 1) = Cell{'A', 0x1F};
  screen.cursorColumn = 3;
  screen.cursorRow = 2;
  presenter.Present(screen);
  const std::string& out = terminal.Text();
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J\x1b[1;1H\x1b[0;97;44mA\x1b[0;37;40m ", 0), 0u);
  // Row by row, each row addressed once after the wrap at column 80.
  EXPECT_NE(out.find("\x1b[25;1H"), std::string::npos);
  EXPECT_EQ(out.find("\x1b[1;2H"), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 6), "\x1b[2;3H");  // the cursor at the end
}

TEST_F(Presenter, ASmallChangeSendsOnlyTheChangedCellsAsGlyphs) {
  TerminalPresenter presenter(terminal, false);
  PresentBlank(presenter);
  screen.At(10, 3) = Cell{0xC4, 0x07};
  screen.At(11, 3) = Cell{0x19, 0x07};
  screen.At(20, 3) = Cell{0xDB, 0x8C};  // light red, blinking
  presenter.Present(screen);
  EXPECT_EQ(terminal.Text(), "\x1b[3;10H─↓\x1b[3;20H\x1b[0;91;40;5m█\x1b[1;1H");

  terminal.Clear();
  presenter.Present(screen);  // nothing changed, the cursor did not move
  EXPECT_EQ(terminal.Text(), "");
  screen.cursorColumn = 80;
  screen.cursorRow = 25;
  presenter.Present(screen);
  EXPECT_EQ(terminal.Text(), "\x1b[25;80H");
}

// After a stop the shell has had the terminal: the next cell is addressed and
// coloured anew even where the cursor and colours would follow on; a redraw
// sends the whole screen again.
TEST_F(Presenter, AfterAStopNeitherCursorNorColoursAreTakenAsKnown) {
  TerminalPresenter presenter(terminal, false);
  PresentBlank(presenter);
  screen.At(1, 1) = Cell{'A', 0x07};
  presenter.Present(screen);
  EXPECT_EQ(terminal.Text(), "A\x1b[1;1H");
  terminal.Clear();
  GiveTerminalBack();
  TakeTerminalBack();
  screen.At(1, 1) = Cell{'B', 0x07};
  presenter.Present(screen);
  EXPECT_EQ(terminal.Text(), "\x1b[1;1H\x1b[0;37;40mB\x1b[1;1H");

  terminal.Clear();
  presenter.Invalidate();
  presenter.Present(screen);
  EXPECT_EQ(terminal.Text().rfind("\x1b[0m\x1b[H\x1b[2J\x1b[1;1H\x1b[0;37;40mB ", 0), 0u);
}

TEST_F(Presenter, ControlBytesNeverReachTheTerminalRaw) {
  TerminalPresenter presenter(terminal, false);
  PresentBlank(presenter);
  const std::string controls("\x00\x07\x08\x0A\x0D\x1B\x7F\xFF", 8);
  for (std::size_t i = 0; i < controls.size(); ++i)
    screen.At(static_cast<int>(i) + 1, 1) = Cell{static_cast<std::uint8_t>(controls[i]), 7};
  screen.At(80, 1) = Cell{'a', 7};  // after the last column the row below is addressed anew
  screen.At(1, 2) = Cell{'b', 7};
  presenter.Present(screen);
  EXPECT_EQ(terminal.Text(), " •◘◙♪←⌂ \x1b[1;80Ha\x1b[2;1Hb\x1b[1;1H");
}

TEST_F(Presenter, AnAsciiTerminalGetsTheNearestAscii) {
  TerminalPresenter presenter(terminal, false, Charset::kAscii);
  PresentBlank(presenter);
  const std::uint8_t glyphs[] = {0xDA, 0xC4, 0x19, 0xDB};  // a corner, a line, an arrow, a block
  for (int column = 1; column <= 4; ++column) screen.At(column, 3) = Cell{glyphs[column - 1], 0x07};
  presenter.Present(screen);
  EXPECT_EQ(terminal.Text(), "\x1b[3;1H+-*#\x1b[1;1H");
}

// At the end the cursor goes to the start of the row below the last one that
// shows something, and stays there for the shell.
TEST_F(Presenter, LeavingTheScreenPutsTheCursorBelowItsLastShownRow) {
  struct Case {
    int lastRow;         // the lowest row with a glyph (0: none)
    int column, row;     // the cursor
    const char* leaves;  // what LeaveScreen sends
  } cases[] = {
      {19, 1, 19, "\x1b[20;1H"},
      {19, 30, 20, "\x1b[20;1H"},
      {23, 1, 24, ""},  // a door start's end: there already
      {0, 5, 1, "\x1b[1;1H"},
      {25, 1, 25, "\x1b[25;1H\r\n"},  // below the last row a line end makes a row
  };
  for (const Case& c : cases) {
    Screen cells;
    if (c.lastRow > 0) cells.At(70, c.lastRow) = Cell{'x', 0x07};
    cells.cursorColumn = c.column;
    cells.cursorRow = c.row;
    TerminalPresenter presenter(terminal, false);
    presenter.Present(cells);
    terminal.Clear();
    presenter.LeaveScreen();
    EXPECT_EQ(terminal.Text(), c.leaves) << c.lastRow;
    char bytes[16];
    if (*c.leaves != '\0') {
      EXPECT_EQ(std::string(bytes, presenter.LeaveScreenBytes(bytes)), c.leaves) << c.lastRow;
    }
    terminal.Clear();
    presenter.Present(cells);  // nothing changed: the cursor stays below
    EXPECT_EQ(terminal.Text(), "") << c.lastRow;
  }
  // A change afterwards is drawn with the cursor addressed anew.
  TerminalPresenter presenter(terminal, false);
  presenter.Present(screen);
  presenter.LeaveScreen();
  terminal.Clear();
  screen.At(2, 2) = Cell{'y', 0x07};
  presenter.Present(screen);
  EXPECT_EQ(terminal.Text(), "\x1b[2;2Hy\x1b[1;1H");
}

TEST(PresenterRendition, ColoursMapToSgr) {
  struct Case {
    std::uint8_t attribute;
    const char* sgr;
  };
  const Case cases[] = {
      {0x07, "\x1b[0;37;40m"},   {0x0F, "\x1b[0;97;40m"},   {0x01, "\x1b[0;34;40m"},
      {0x4E, "\x1b[0;93;41m"},   {0x36, "\x1b[0;33;46m"},   {0x70, "\x1b[0;30;47m"},
      {0x85, "\x1b[0;35;40;5m"}, {0xF8, "\x1b[0;90;47;5m"}, {0x23, "\x1b[0;36;42m"},
  };
  for (const Case& c : cases) EXPECT_EQ(TerminalPresenter::ColourRendition(c.attribute), c.sgr) << int(c.attribute);
}

TEST(PresenterRendition, MonochromeFollowsTheMdaRules) {
  struct Case {
    std::uint8_t attribute;
    const char* sgr;
  };
  const Case cases[] = {
      {0x07, "\x1b[0m"},     {0x0F, "\x1b[0;1m"},   {0x01, "\x1b[0;4m"},     {0x09, "\x1b[0;1;4m"},
      {0x70, "\x1b[0;7m"},   {0x87, "\x1b[0;5m"},   {0x1E, "\x1b[0;1m"},     {0x4C, "\x1b[0;1m"},
      {0x81, "\x1b[0;4;5m"}, {0xF0, "\x1b[0;5;7m"}, {0x11, "\x1b[0m"},
  };
  for (const Case& c : cases) EXPECT_EQ(TerminalPresenter::MonochromeRendition(c.attribute), c.sgr) << int(c.attribute);
}

TEST_F(Presenter, MonochromeDrawsWithoutColoursAndHidesBlackOnBlack) {
  TerminalPresenter presenter(terminal, true);
  PresentBlank(presenter);
  screen.At(1, 1) = Cell{'u', 0x01};
  screen.At(2, 1) = Cell{'h', 0x00};
  screen.At(3, 1) = Cell{'r', 0x70};
  presenter.Present(screen);
  EXPECT_EQ(terminal.Text(), "\x1b[0;4mu\x1b[0m \x1b[0;7mr\x1b[1;1H");
}

}  // namespace
}  // namespace platform
