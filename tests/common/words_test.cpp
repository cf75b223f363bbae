#include "common/words.h"

#include <gtest/gtest.h>

namespace {

TEST(Words, ExtractWordFollowsTheBlankRule) {
  const std::string_view line = "  one two\tthree   four  ";
  EXPECT_EQ(common::ExtractWord(line, 1), "one");
  EXPECT_EQ(common::ExtractWord(line, 2), "two\tthree");  // only the blank separates
  // The last word runs to the end of the line, trailing blanks included.
  EXPECT_EQ(common::ExtractWord(line, 3), "four  ");
  EXPECT_EQ(common::ExtractWord(line, 4), "");
  EXPECT_EQ(common::ExtractWord("", 1), "");
  EXPECT_EQ(common::ExtractWord("     ", 1), "");
  EXPECT_EQ(common::ExtractWord("a b c d e f g h i j k", 10), "j");
}

TEST(Words, CountWords) {
  EXPECT_EQ(common::CountWords(""), 0);
  EXPECT_EQ(common::CountWords("    "), 0);
  EXPECT_EQ(common::CountWords("1 [Moon_Miner]"), 2);
  EXPECT_EQ(common::CountWords("  a  b   c  "), 3);
}

}  // namespace
