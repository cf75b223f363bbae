/*
 * Checks text output, centring and box clearing on a Display without a presenter, by reading the
 * cells back. Columns and rows count from 1, but the string from RowText counts from 0, so
 * substr(74) starts at column 75.
 */
#include "common/screen_ops.h"

#include <gtest/gtest.h>

namespace {

using platform::Display;

TEST(ScreenOps, PutTextContinuesOnTheNextRowAndKeepsTheCursor) {
  Display display;
  display.Cells().cursorColumn = 3;
  display.Cells().cursorRow = 4;
  // Columns 75 to 80 take six characters and the other four start row 6. Colour 14 on 1 makes the
  // attribute 1 * 16 + 14 = 1Eh.
  common::PutText(display, 75, 5, 14, 1, "0123456789");
  EXPECT_EQ(display.Cells().RowText(5).substr(74), "012345");
  EXPECT_EQ(display.Cells().RowText(6).substr(0, 4), "6789");
  EXPECT_EQ(display.Cells().At(2, 6).attribute, 0x1E);
  EXPECT_EQ(display.Cells().cursorColumn, 3);
  EXPECT_EQ(display.Cells().cursorRow, 4);
  // Past the last cell of the screen nothing is written.
  common::PutText(display, 78, 25, 7, 0, "abcdef");
  EXPECT_EQ(display.Cells().RowText(25).substr(77), "abc");
  // At most 80 characters are used.
  Display other;
  common::PutText(other, 1, 1, 7, 0, std::string(80, 'a') + "bbb");
  EXPECT_EQ(other.Cells().RowText(2).substr(0, 3), "   ");
}

TEST(ScreenOps, PutCentred) {
  Display display;
  // 71 characters leave 9 blanks, 4 on the left and 5 on the right, so the text fills columns 5 to
  // 75.
  common::PutCentred(display, 3, 7, 0, std::string(71, 'L'));
  EXPECT_EQ(display.Cells().At(4, 3).character, ' ');
  EXPECT_EQ(display.Cells().At(5, 3).character, 'L');
  EXPECT_EQ(display.Cells().At(75, 3).character, 'L');
  EXPECT_EQ(display.Cells().At(76, 3).character, ' ');
  Display empty;
  common::PutCentred(empty, 3, 15, 4, "");
  EXPECT_EQ(empty.Cells().At(40, 3).attribute, 7);  // nothing written
}

TEST(ScreenOps, ClearBoxLimits) {
  Display display;
  common::PutText(display, 1, 2, 7, 0, std::string(80, 'x'));
  // Columns 70 to 80 are 11 cells, blanked with attribute 1Fh; the 69 before them keep theirs.
  common::ClearBox(display, 70, 2, 85, 2, 15, 1);  // right column 85 is taken as 80
  EXPECT_EQ(display.Cells().RowText(2), std::string(69, 'x') + std::string(11, ' '));
  EXPECT_EQ(display.Cells().At(80, 2).attribute, 0x1F);
  EXPECT_EQ(display.Cells().At(69, 2).attribute, 7);
  common::PutText(display, 1, 5, 7, 0, "keep");
  common::ClearBox(display, 1, 6, 80, 5, 7, 0);  // top below bottom: nothing
  EXPECT_EQ(display.Cells().RowText(5).substr(0, 4), "keep");
}

}  // namespace
