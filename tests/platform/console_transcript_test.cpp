// What the console writes when standard output is not a terminal: its lines as
// plain UTF-8 text, without direct-video drawings.

#include <gtest/gtest.h>

#include "platform/host/console.h"
#include "platform/host/output_streams.h"

namespace platform {
namespace {

class Transcript : public ::testing::Test {
 protected:
  std::string Text() {
    console.Flush();
    return output.Text();
  }
  Display display;
  StringOutputStream output;
  Console console{display, output};
};

TEST_F(Transcript, WriteLineEmitsOneLineEachAndEmptyLinesCount) {
  console.WriteLine("Initializing...");
  console.WriteLine();
  console.Write("Cannot open ");
  console.Write("GTUSER.BBS");
  EXPECT_EQ(output.Text(), "Initializing...\n\n");  // the last line is still pending
  console.WriteLine();
  EXPECT_EQ(output.Text(), "Initializing...\n\nCannot open GTUSER.BBS\n");
}

TEST_F(Transcript, LineEndsInsideTheText) {
  console.Write("one\r\ntwo\nthree");
  EXPECT_EQ(Text(), "one\ntwo\nthree\n");
}

TEST_F(Transcript, GotoXYToAnotherRowEndsThePendingLine) {
  console.GotoXY(1, 24);
  console.Write("Door 3 logged out");
  console.GotoXY(1, 25);
  console.GotoXY(1, 10);  // nothing pending: no empty line
  console.Write("next");
  EXPECT_EQ(Text(), "Door 3 logged out\nnext\n");
}

TEST_F(Transcript, TextOnTheSameRowLandsAtItsColumn) {
  // A rule, then a title over it and a version further right, as the header does.
  console.GotoXY(5, 8);
  console.Write(std::string(10, '\xC4'));
  console.GotoXY(6, 8);
  console.Write("ab");
  console.GotoXY(17, 8);
  console.Write("v2");
  console.GotoXY(1, 8);  // left of the start: the line grows to the left
  console.Write("<");
  EXPECT_EQ(Text(), "<   ─ab───────  v2\n");
}

TEST_F(Transcript, CarriageReturnAndBackspaceOverwrite) {
  console.Write("abcd\rX\b\bY");
  EXPECT_EQ(Text(), "Ybcd\n");
}

TEST_F(Transcript, ClearScreenEndsALineAndWrappingDoesNot) {
  console.Write("before clear");
  console.ClearScreen();
  // A message that wraps past column 80 stays one line of the transcript...
  console.GotoXY(74, 17);
  console.WriteLine("[RBBS]" + std::string(85, 'x'));
  // ...and a cursor move after a wrap ends it.
  console.GotoXY(79, 3);
  console.Write("abcd");
  console.GotoXY(1, 10);
  console.Write("next");
  EXPECT_EQ(Text(), "before clear\n[RBBS]" + std::string(85, 'x') + "\nabcd\nnext\n");
}

TEST_F(Transcript, GlyphsAreUtf8AndDirectDrawingsAreLeftOut) {
  display.WriteCell(1, 1, Cell{'D', 7});  // drawn straight into video memory
  console.Write("\x19 \xC4\xDB\x01\x7F");
  console.WriteLine();
  EXPECT_EQ(Text(), "↓ ─█☺⌂\n");
  EXPECT_EQ(display.Cells().At(1, 1).character, 0x19);  // the console wrote over it
}

// Standard output is the text as drawn, as the console's lines are: a log or
// a pipe reads what the screen shows, in UTF-8, and never an escape or a bell.
TEST_F(Transcript, StandardOutputIsTheTextAsDrawn) {
  console.Write("COM1: 2400 baud");
  console.GotoXY(4, 3);
  console.WriteStandardOutput("\x1b[1;33mHello\x07 \xFE\x1b[0m\r\n");
  console.WriteStandardOutput("\x1b[5Cgear\x1b");  // a sequence cut between two writes
  console.WriteStandardOutput("[0m!\r\n");
  console.WriteStandardOutput("gone\x1b[2J\x1b[?25lhome");  // a cleared screen ends the line
  console.Write("!");
  EXPECT_EQ(Text(), "COM1: 2400 baud\nHello \xE2\x96\xA0\ngear!\ngone\nhome!\n");
}

TEST_F(Transcript, AFatalMessageAlsoGoesToTheErrorStreamFromItsMarkOn) {
  StringOutputStream errors;
  console.SetErrorStream(&errors);
  console.WriteLine("Initializing...");
  console.Write("JOHN DOE");
  console.MarkFatalMessage();
  console.WriteLine("HGEARS: Unable to open USER.CTL.");  // the console line as it stands, name and all
  console.WriteLine("\x01");
  EXPECT_EQ(Text(), "Initializing...\nJOHN DOEHGEARS: Unable to open USER.CTL.\n\u263A\n");
  EXPECT_EQ(errors.Text(), "JOHN DOEHGEARS: Unable to open USER.CTL.\n\u263A\n");
}

// Off a terminal the line below the screen is the next line of the
// transcript, as a line end would make it: a line in progress ends, and from
// the middle of a row even an empty one.
TEST_F(Transcript, ALineBelowTheScreenEndsTheLineInProgress) {
  console.GotoXY(54, 17);
  console.Write("[GAP Communications]");
  console.StartLineBelowScreen();
  console.WriteLine("Cannot open GTUSER.BBS");
  console.GotoXY(30, 3);
  console.StartLineBelowScreen();
  console.StartLineBelowScreen();
  console.Write("Runtime error 2");
  EXPECT_EQ(Text(), "[GAP Communications]\nCannot open GTUSER.BBS\n\nRuntime error 2\n");
}

TEST(FatalMessageOnATerminal, StaysOnTheScreen) {
  Display display;
  StringOutputStream output(true), errors;
  Console console(display, output);
  console.SetErrorStream(&errors);
  console.MarkFatalMessage();
  console.WriteLine("GTPATH is not SET.");
  console.Flush();
  EXPECT_EQ(errors.Text(), "");
}

TEST(LocalConsoleForTest, CollectsTheTranscriptInAColourScreen) {
  auto local = LocalConsole::ForTest();
  EXPECT_FALSE(local->GetConsole().OutputIsTerminal());
  EXPECT_FALSE(local->GetDisplay().State().monochrome);
  EXPECT_FALSE(local->GetDisplay().State().retraceWait);
  EXPECT_EQ(local->GetDisplay().State().segment, 0xB800);
  local->GetConsole().Write("text");
  local->GetConsole().Flush();
  EXPECT_EQ(local->Output(), "text\n");
  EXPECT_EQ(local->GetDisplay().Cells().RowText(1).substr(0, 4), "text");
}

}  // namespace
}  // namespace platform
