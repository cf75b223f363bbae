// Line input with echo, backspace and extended keys.

#include <gtest/gtest.h>

#include "platform/host/console.h"
#include "platform/host/output_streams.h"
#include "support/scripted_keyboard.h"

namespace platform {
namespace {

class ReadLine : public ::testing::Test {
 protected:
  Display display;
  StringOutputStream output;
  Console console{display, output};
  testing_support::ScriptedKeyboard keyboard;
};

TEST_F(ReadLine, EchoesEditsAndEndsAtEnter) {
  console.GotoXY(1, 5);
  console.TextColor(14);
  console.Write("Name: ");
  keyboard.Type("Jx\b");
  keyboard.TypeExtended(0x48);  // an arrow key: ignored
  keyboard.Type("o\x7F");       // DEL removes too
  keyboard.Type("oey\b\t\rrest");
  EXPECT_EQ(console.ReadLine(keyboard), "Joe");
  EXPECT_EQ(display.Cells().RowText(5).substr(0, 12), "Name: Joe   ");
  EXPECT_EQ(display.Cells().At(7, 5), (Cell{'J', 0x0E}));
  EXPECT_EQ(display.Cells().At(10, 5), (Cell{' ', 0x0E}));  // the removed character's cell
  EXPECT_EQ(console.WhereX(), 1);
  EXPECT_EQ(console.WhereY(), 6);
  EXPECT_EQ(keyboard.Pending(), 4u);  // nothing read past Enter
  // The prompt reaches the transcript, the echoed keys do not.
  console.Flush();
  EXPECT_EQ(output.Text(), "Name: \n");
}

TEST_F(ReadLine, KeepsToTheMaximumAndBackspaceStopsAtTheStart) {
  keyboard.Type("\b\babcdef\n");
  EXPECT_EQ(console.ReadLine(keyboard, 3), "abc");
  EXPECT_EQ(display.Cells().RowText(1).substr(0, 4), "abc ");
  keyboard.Type("\r");
  EXPECT_EQ(console.ReadLine(keyboard), "");
  console.Flush();
  EXPECT_EQ(output.Text(), "");
}

TEST_F(ReadLine, EndOfInputBeforeEnterGivesNothing) {
  keyboard.Type("half");
  EXPECT_EQ(console.ReadLine(keyboard), std::nullopt);
  keyboard.Type(std::string_view("\0", 1));  // an extended key cut short
  EXPECT_EQ(console.ReadLine(keyboard), std::nullopt);
}

TEST_F(ReadLine, BackspaceReturnsOverAWrappedLine) {
  console.GotoXY(79, 2);
  keyboard.Type("ab\b\bc\r");
  EXPECT_EQ(console.ReadLine(keyboard), "c");
  EXPECT_EQ(display.Cells().At(79, 2).character, 'c');
  EXPECT_EQ(display.Cells().At(80, 2).character, ' ');
}

}  // namespace
}  // namespace platform
