// The ANSI interpreter that draws standard output into the cells.

#include <gtest/gtest.h>

#include "platform/host/ansi_interpreter.h"

namespace platform {
namespace {

class Ansi : public ::testing::Test {
 protected:
  void Feed(std::string_view bytes) { interpreter.Feed(bytes, screen); }
  Cell At(int column, int row) const { return screen.At(column, row); }
  // Columns count from 1 as in At, while substr counts from 0, hence from - 1.
  std::string Row(int row, int from, int count) const {
    return screen.RowText(row).substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(count));
  }
  Screen screen;
  AnsiInterpreter interpreter;
};

TEST_F(Ansi, SgrColoursGoIntoTheCells) {
  struct Case {
    const char* sgr;
    std::uint8_t attribute;
  };
  // Each case starts from the state the one before left.
  const Case cases[] = {
      {"", 0x07},          {"\x1b[1;33m", 0x0E},  {"\x1b[44m", 0x1E},  {"\x1b[22m", 0x16}, {"\x1b[5m", 0x96},
      {"\x1b[25;31m", 0x14}, {"\x1b[7m", 0x41},   {"\x1b[27;39m", 0x17}, {"\x1b[49m", 0x07}, {"\x1b[1;37;41;5m", 0xCF},
      {"\x1b[0m", 0x07},   {"\x1b[32;1m\x1b[m", 0x07}, {"\x1b[36;45m", 0x53}, {"\x1b[1;7m", 0x3D},
  };
  int column = 1;
  // One cell per case, so the column in a failure message tells which case it was. SGR numbers
  // colours with red as 1 and blue as 4, the attribute the other way round: 1;33 gives 6 plus the
  // bright bit, 0Eh, and 44 then adds background 1, 1Eh. Reverse swaps the colours but leaves
  // brightness with the foreground: 53h with 1;7 becomes 3Dh.
  for (const Case& c : cases) {
    Feed(c.sgr);
    Feed("x");
    EXPECT_EQ(At(column, 1), (Cell{'x', c.attribute})) << column;
    ++column;
  }
}

TEST_F(Ansi, StateIsKeptBetweenCallsEvenInsideASequence) {
  // The first cut falls inside the number 32, the second right after ESC. Joined up they are 1;32,
  // bright green 0Ah, and then a reset to 07h.
  Feed("\x1b[1;3");
  Feed("2mA\x1b");
  Feed("[0mB");
  EXPECT_EQ(At(1, 1), (Cell{'A', 0x0A}));
  EXPECT_EQ(At(2, 1), (Cell{'B', 0x07}));
}

TEST_F(Ansi, CursorMovesStayOnTheScreen) {
  struct Case {
    const char* sequence;
    int column, row;
  };
  // Each move starts where the one before ended. A missing row counts as 1, a count of 0 moves by
  // one, and moves too far stop at the edge.
  const Case cases[] = {
      {"\x1b[10;20H", 20, 10}, {"\x1b[3A", 20, 7},  {"\x1b[B", 20, 8},   {"\x1b[5C", 25, 8},
      {"\x1b[2D", 23, 8},      {"\x1b[H", 1, 1},     {"\x1b[99A", 1, 1},  {"\x1b[99;99f", 80, 25},
      {"\x1b[99B\x1b[99C", 80, 25}, {"\x1b[;5H", 5, 1}, {"\x1b[7H", 1, 7}, {"\x1b[0C", 2, 7},
      {"\r\n", 1, 8},          {"ab\b", 2, 8},       {"\b\b\b", 1, 8},
  };
  for (const Case& c : cases) {
    Feed(c.sequence);
    // The + 1 skips the leading ESC, which would garble the terminal that shows the message.
    EXPECT_EQ(screen.cursorColumn, c.column) << c.sequence + 1;
    EXPECT_EQ(screen.cursorRow, c.row) << c.sequence + 1;
  }
}

TEST_F(Ansi, EraseInDisplayAndLineUsesTheCurrentColours) {
  for (int row = 1; row <= 25; ++row) screen.At(1, row) = Cell{'#', 7}, screen.At(80, row) = Cell{'#', 7};
  for (int column = 1; column <= 80; ++column) screen.At(column, 5) = Cell{'#', 7};
  // From column 10 to the end of the line: columns 8 to 10 then read "## ", and the blanks take
  // 17h, the blue background just set.
  Feed("\x1b[44m\x1b[5;10H\x1b[K");
  EXPECT_EQ(Row(5, 8, 3), "## ");
  EXPECT_EQ(At(80, 5), (Cell{' ', 0x17}));
  Feed("\x1b[1K");
  EXPECT_EQ(At(1, 5), (Cell{' ', 0x17}));
  Feed("\x1b[6;1H\x1b[2K");
  EXPECT_EQ(At(80, 6).character, ' ');
  EXPECT_EQ(At(1, 7).character, '#');
  Feed("\x1b[20;1H\x1b[J");
  EXPECT_EQ(At(1, 19).character, '#');
  EXPECT_EQ(At(1, 25).character, ' ');
  // Erases up to and including the cursor's cell, so the mark in column 1 of row 2 goes and the
  // one in column 80 stays.
  Feed("\x1b[2;1H\x1b[1J");
  EXPECT_EQ(At(80, 1).character, ' ');
  EXPECT_EQ(At(1, 2).character, ' ');
  EXPECT_EQ(At(80, 2).character, '#');
  Feed("\x1b[2J");
  EXPECT_EQ(At(80, 2), (Cell{' ', 0x17}));
  EXPECT_EQ(screen.cursorColumn, 1);
  EXPECT_EQ(screen.cursorRow, 1);
}

TEST_F(Ansi, UnknownSequencesAreDroppedWhole) {
  // The literal is split before 7e because a hex escape takes in every hex digit that follows it.
  Feed("a\x1b[?25lb\x1b[2;3rc\x1b[6nd\x1b" "7e\x1b[1 qf\x1b[31;" "999999999999999999mg\x1b[s\x1b[uh\a");
  EXPECT_EQ(Row(1, 1, 9), "abcdefgh ");
  EXPECT_EQ(At(7, 1).attribute, 0x04);  // red; the overlong parameter changes nothing
}

TEST_F(Ansi, TextIsDrawnAsGlyphsAndWrapsAndScrolls) {
  // The first two glyphs fill columns 79 and 80 of the last row; the third wraps and scrolls the
  // screen, so the test finds those two in row 24.
  Feed("\x1b[25;79H\x01\x19\xFE\x1b[33m\x1b\x19");
  EXPECT_EQ(At(79, 24).character, 0x01);
  EXPECT_EQ(At(80, 24).character, 0x19);
  EXPECT_EQ(At(1, 25).character, 0xFE);
  EXPECT_EQ(At(2, 25), (Cell{0x19, 0x06}));  // a lone ESC is dropped, the byte after it drawn
}

}  // namespace
}  // namespace platform
