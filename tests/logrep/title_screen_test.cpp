/*
 * Draws the title screen on a test console and checks the resulting cells row by row: the banner,
 * the rule with the version in it, the colours and the final cursor position.
 */
#include <gtest/gtest.h>

#include <string>

#include "logrep/title_screen.h"

namespace hgearlog {
namespace {

TEST(TitleScreen, BannerRuleVersionAndCursor) {
  auto local = platform::LocalConsole::ForTest();
  platform::Console& console = local->GetConsole();
  console.SetBiosOutput(true);
  console.WriteLine("Initializing...");
  ReporterConfig config;
  config.colourHF = 14;
  config.colourWR = 9;
  ShowTitleScreen(console, config);

  const platform::Screen& screen = local->GetDisplay().Cells();
  // Rows count from 1 and the banner array from 0. Each row is 4 blanks, 71 banner characters and
  // 5 blanks, 80 in all.
  for (int row = 1; row <= kTitleBannerLines; ++row) {
    const std::string text = screen.RowText(row);
    EXPECT_EQ(std::string(TitleBanner()[row - 1]).size(), 71u) << row;
    // Centred: columns 5 to 75, full blocks, in yellow on black.
    EXPECT_EQ(text.substr(0, 4), "    ") << row;
    EXPECT_EQ(text.substr(75), "     ") << row;
    EXPECT_NE(text.find('\xDB'), std::string::npos) << row;
    EXPECT_EQ(screen.At(5, row).attribute, 14) << row;
  }
  EXPECT_NE(screen.RowText(1).find("Log Reporter"), std::string::npos);

  const std::string rule = screen.RowText(8);
  // String offsets are one less than columns. The rule fills columns 5 to 75: line characters up
  // to column 67, the 7 characters of " v2.10 " in 68 to 74, and one last line character in 75.
  EXPECT_EQ(rule.substr(0, 5), "    \xC4");
  EXPECT_EQ(rule.substr(37, 30), std::string(30, '\xC4'));
  EXPECT_EQ(rule.substr(67, 7), " v2.10 ");
  EXPECT_EQ(rule.substr(74), "\xC4     ");
  EXPECT_EQ(screen.At(5, 8).attribute, 9);
  EXPECT_EQ(screen.At(40, 8).attribute, 9);
  EXPECT_EQ(screen.cursorColumn, 1);
  EXPECT_EQ(screen.cursorRow, 10);
  // The earlier line is gone with the cleared screen.
  EXPECT_EQ(screen.RowText(9), std::string(80, ' '));
}

}  // namespace
}  // namespace hgearlog
