/*
 * Paints a fixed banner and, under it, one row built from three overlapping pieces. The banner
 * goes to the display through a shared helper; the row is written at the console's cursor, rule
 * first, because the two texts replace parts of it.
 */
#include "logrep/title_screen.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "common/product.h"
#include "common/screen_ops.h"

namespace hgearlog {
namespace {

// Drawn with "#" for the full block (character 219) so that the letters can
// be read here.
constexpr const char* kBanner[kTitleBannerLines] = {
    "  #   #  ###  #####  ###  #   #  ###  #####  ###  ####     Log Reporter",
    "  #   # #   #   #   #   # #   # #   # #     #   # #   #                ",
    "  #   # #   #   #   #     #   # #     #     #   # #   #                ",
    "  ##### #####   #   #     ##### # ### ####  ##### ####                 ",
    "  #   # #   #   #   #     #   # #   # #     #   # # #                  ",
    "  #   # #   #   #   #   # #   # #   # #     #   # #  #                 ",
    "  #   # #   #   #    ###  #   #  ###  ##### #   # #   #                ",
};

// Written over the rule of row 8, exactly 32 characters.
constexpr std::string_view kIdentification = " Door usage for GT Power boards ";
static_assert(kIdentification.size() == 32);

constexpr char kFullBlock = '\xDB';
constexpr char kRule = '\xC4';

}  // namespace

const char* const* TitleBanner() { return kBanner; }

void ShowTitleScreen(platform::Console& console, const ReporterConfig& config) {
  console.ClearScreen();
  for (int row = 1; row <= kTitleBannerLines; ++row) {
    std::string line = kBanner[row - 1];
    std::replace(line.begin(), line.end(), '#', kFullBlock);
    common::PutCentred(console.GetDisplay(), row, config.colourHF, 0, line);
  }
  console.TextColor(config.colourWR);
  // The rule fills columns 5 to 75 (5 + 71 - 1), and the identification then takes 6 to 37,
  // leaving one rule character to its left.
  console.GotoXY(5, 8);
  console.Write(std::string(71, kRule));
  console.GotoXY(6, 8);
  console.Write(kIdentification);
  // With its two blanks the version stays on the rule up to six characters: 68 + 8 - 1 = 75.
  console.GotoXY(68, 8);
  console.Write(std::string(" ").append(common::kVersion).append(" "));
  console.GotoXY(1, 10);
}

}  // namespace hgearlog
