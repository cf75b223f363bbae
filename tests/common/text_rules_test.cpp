/*
 * Checks upper-casing, NUL trimming and control blanking on single bytes, and the escape sequences
 * that colour numbers give.
 */
#include "common/text_rules.h"

#include <gtest/gtest.h>

#include "common/ansi_colours.h"

namespace {

TEST(TextRules, UpperCaseChangesOnlyAToZ) {
  EXPECT_EQ(common::UpperCase("john doe-\x84z{"), "JOHN DOE-\x84Z{");
}

TEST(TextRules, TrimNulsRemovesOnlyTrailingNuls) {
  // The explicit length keeps the NULs in the string; without it the text would end at the first
  // one.
  EXPECT_EQ(common::TrimNuls(std::string("AB\0C\0\0", 6)), std::string("AB\0C", 4));
  EXPECT_EQ(common::TrimNuls(std::string("\0\0", 2)), "");
  EXPECT_EQ(common::TrimNuls("ABC  "), "ABC  ");
}

TEST(TextRules, BlankControlsLeavesPrintableAndEightBitBytes) {
  // One blank replaces one control byte, so the length stays 12; 7Fh counts as a control.
  EXPECT_EQ(common::BlankControls(std::string("A\r\n1\0\x1b[2J\x07\x7F\x1f", 12)), "A  1  [2J   ");
  EXPECT_EQ(common::BlankControls("Jos\x82 ~ \x80\xFF"), "Jos\x82 ~ \x80\xFF");
  EXPECT_EQ(common::BlankControls(""), "");
}

TEST(AnsiColours, TableAndOutOfRange) {
  EXPECT_EQ(common::AnsiColour(1), "\x1b[0;34m");
  EXPECT_EQ(common::AnsiColour(7), "\x1b[0m");
  EXPECT_EQ(common::AnsiColour(15), "\x1b[1;37m");
  EXPECT_EQ(common::AnsiColour(0), "");
  EXPECT_EQ(common::AnsiColour(16), "");
  EXPECT_EQ(common::AnsiColour(-3), "");
}

}  // namespace
