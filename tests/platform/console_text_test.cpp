// The console text layer: cursor, colours, line ends, wrapping and scrolling,
// on both output paths.

#include <gtest/gtest.h>

#include <string>

#include "platform/host/console.h"
#include "platform/host/output_streams.h"

namespace platform {
namespace {

class ConsoleText : public ::testing::TestWithParam<bool> {
 protected:
  ConsoleText() : console(display, output) { console.SetBiosOutput(GetParam()); }
  Cell At(int column, int row) const { return display.Cells().At(column, row); }
  std::string Row(int row) const { return display.Cells().RowText(row); }

  Display display;
  StringOutputStream output;
  Console console;
};

TEST_P(ConsoleText, WritesAtTheCursorWithTheAttributeAndMovesOn) {
  console.GotoXY(10, 5);
  console.TextColor(14);
  console.TextBackground(1);
  console.Write("Hi");
  EXPECT_EQ(At(10, 5), (Cell{'H', 0x1E}));
  EXPECT_EQ(At(11, 5), (Cell{'i', 0x1E}));
  EXPECT_EQ(console.WhereX(), 12);
  EXPECT_EQ(console.WhereY(), 5);
}

TEST_P(ConsoleText, ControlCharactersMoveTheCursorAndOtherBytesAreGlyphs) {
  console.GotoXY(5, 3);
  console.Write("ab\rc");  // CR: column 1
  EXPECT_EQ(Row(3).substr(0, 6), "c   ab");
  console.Write("\nd");  // LF: next row, same column
  EXPECT_EQ(At(2, 4).character, 'd');
  console.Write("\b\b\bx");  // BS stops at column 1
  EXPECT_EQ(At(1, 4).character, 'x');
  console.Write("\a");  // BEL draws nothing
  EXPECT_EQ(console.WhereX(), 2);
  console.Write(std::string("\x01\x1b\x19\x00", 4));
  EXPECT_EQ(Row(4).substr(0, 5), std::string("x\x01\x1b\x19\x00", 5));
}

TEST_P(ConsoleText, WrapsPastColumn80AndScrollsPastRow25) {
  console.GotoXY(79, 1);
  console.Write("abc");
  EXPECT_EQ(At(80, 1).character, 'b');
  EXPECT_EQ(At(1, 2).character, 'c');

  console.GotoXY(1, 25);
  console.Write("last");
  console.TextBackground(4);
  console.WriteLine();
  EXPECT_EQ(Row(24).substr(0, 4), "last");  // every row moved up one
  EXPECT_EQ(Row(1).substr(0, 1), "c");      // what was row 2
  EXPECT_EQ(At(1, 25), (Cell{' ', 0x47}));  // the new row in the current attribute
  EXPECT_EQ(console.WhereY(), 25);
  EXPECT_EQ(console.WhereX(), 1);
}

TEST_P(ConsoleText, ClearScreenBlanksInTheAttributeAndHomesTheCursor) {
  console.Write("text");
  console.TextColor(15);
  console.TextBackground(2);
  console.ClearScreen();
  for (int row : {1, 13, 25})
    for (int column : {1, 40, 80}) EXPECT_EQ(At(column, row), (Cell{' ', 0x2F}));
  EXPECT_EQ(console.WhereX(), 1);
  EXPECT_EQ(console.WhereY(), 1);
}

TEST_P(ConsoleText, GotoXYOffTheScreenIsIgnored) {
  console.GotoXY(3, 4);
  for (auto [column, row] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 26}}) console.GotoXY(column, row);
  EXPECT_EQ(console.WhereX(), 3);
  EXPECT_EQ(console.WhereY(), 4);
}

// A message with no place of its own starts below everything shown: the row
// under the last that shows a glyph or a background, scrolling from row 25.
TEST_P(ConsoleText, ALineBelowTheScreenStartsUnderItsLastShownRow) {
  display.WriteCell(5, 19, Cell{0xC4, 0x09});
  display.WriteCell(9, 21, Cell{' ', 0x07});  // a blank shows nothing
  console.GotoXY(40, 16);
  console.StartLineBelowScreen();
  EXPECT_EQ(console.WhereX(), 1);
  EXPECT_EQ(console.WhereY(), 20);
  console.GotoXY(1, 22);  // at the start of a row below already: it stays
  console.StartLineBelowScreen();
  EXPECT_EQ(console.WhereY(), 22);

  display.WriteCell(3, 25, Cell{' ', 0x10});  // a blue background shows
  console.TextColor(7);
  console.StartLineBelowScreen();
  EXPECT_EQ(console.WhereY(), 25);
  EXPECT_EQ(At(5, 18), (Cell{0xC4, 0x09}));  // the screen moved up a row
  EXPECT_EQ(At(3, 24), (Cell{' ', 0x10}));
  EXPECT_EQ(Row(25), std::string(80, ' '));
}

INSTANTIATE_TEST_SUITE_P(BiosAndDirect, ConsoleText, ::testing::Bool());

TEST(ConsoleColours, TextColorAndBackgroundKeepTheOtherBits) {
  Display display;
  StringOutputStream output;
  Console console(display, output);
  struct Step {
    bool background;
    int colour;
    std::uint8_t attribute;
  };
  // Starting from light grey on black (07h).
  const Step steps[] = {
      {false, 12, 0x0C},        // light red
      {true, 1, 0x1C},          // on blue
      {false, 14 + 128, 0x9E},  // yellow, blinking
      {true, 9, 0x9E},          // only the low three bits of a background count
      {false, 16 + 3, 0x13},    // 16 is no blink: only bits 0-3 and 7 are taken
      {true, 0, 0x03},
  };
  for (const Step& step : steps) {
    if (step.background) {
      console.TextBackground(step.colour);
    } else {
      console.TextColor(step.colour);
    }
    EXPECT_EQ(console.TextAttribute(), step.attribute) << step.colour;
  }
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Counts the reads of the CGA status port; it always shows a vertical retrace.
class CountingStatusPort : public IoBus {
 public:
  std::uint8_t In(std::uint16_t) override {
    ++reads;
    return 0x08;
  }
  void Out(std::uint16_t, std::uint8_t) override {}
  int reads = 0;
};

TEST(ConsoleOutputPaths, DirectWritesWaitForTheRetraceAndBiosWritesDoNot) {
  CountingStatusPort port;
  Display display(VideoState{0xB800, true, false}, &port);
  StringOutputStream output;
  Console console(display, output);
  console.Write("abc");
  EXPECT_EQ(port.reads, 3);
  console.SetBiosOutput(true);
  console.Write("def");
  EXPECT_EQ(port.reads, 3);
  EXPECT_EQ(display.Cells().RowText(1).substr(0, 6), "abcdef");
}

}  // namespace
}  // namespace platform
