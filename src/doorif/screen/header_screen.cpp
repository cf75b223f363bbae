/*
 * Paints a fixed picture on the local console, using the colours of the host configuration, which
 * must be loaded before. Drawing goes from top to bottom at absolute positions: the logo on rows 1
 * to 7, a rule on row 8, the box on rows 10 to 17 and a closing rule on row 19. Rules and box both
 * span columns 5 to 75.
 */
#include "doorif/screen/header_screen.h"

#include <array>
#include <string>

#include "common/product.h"
#include "common/screen_ops.h"
#include "doorif/run.h"

namespace hgears {

namespace {

constexpr char kHorizontal = '\xC4';

// The product name in block letters, 71 columns wide; '#' is a full block.
constexpr std::array<const char*, 7> kLogo = {
    "#     #   ###   #######  #####  #     #  #####  #######   ###   ###### ",
    "#     #  #   #     #    #     # #     # #     # #        #   #  #     #",
    "#     # #     #    #    #       #     # #       #       #     # #     #",
    "####### #######    #    #       ####### #  #### #####   ####### ###### ",
    "#     # #     #    #    #       #     # #     # #       #     # #   #  ",
    "#     # #     #    #    #     # #     # #     # #       #     # #    # ",
    "#     # #     #    #     #####  #     #  #####  ####### #     # #     #",
};

// The identification on the rule, kept out of plain sight in the binary.
constexpr auto kRuleText = common::Shifted("  Hatchgear doors for GT Power  ");

std::string Blocks(const char* pattern) {
  std::string row(pattern);
  for (char& c : row) c = c == '#' ? '\xDB' : ' ';
  return row;
}

}  // namespace

void DrawHeaderScreen(Run& run) {
  auto& console = run.Console();
  const auto& host = run.host;

  for (std::size_t i = 0; i < kLogo.size(); ++i) {
    // The rows are padded to one width; without their trailing blanks, centring would shift them
    // against each other.
    common::PutCentred(run.Display(), static_cast<int>(i) + 1, host.colourHF, 0, Blocks(kLogo[i]));
  }

  console.TextColor(host.colourWR);
  console.GotoXY(5, 8);
  console.Write(std::string(71, kHorizontal));
  console.GotoXY(6, 8);
  // The rule has to be drawn first, since this text and the version overwrite parts of it.
  console.Write(common::Unshift(kRuleText));
  console.GotoXY(68, 8);
  console.Write(std::string(" ").append(common::kVersion).append(" "));

  const std::string inside(69, ' ');
  console.GotoXY(5, 10);
  console.Write("\xDA" + std::string(69, kHorizontal) + "\xBF");
  for (int row = 11; row <= 16; ++row) {
    console.GotoXY(5, row);
    console.Write("\xB3" + inside + "\xB3");
  }
  console.GotoXY(5, 17);
  console.Write("\xC0" + std::string(69, kHorizontal) + "\xD9");

  // ShowCallerBanner writes the port and speed on this same row from column 6, so the two
  // positions belong together.
  console.GotoXY(5, 19);
  console.Write(std::string(71, kHorizontal));

  // The cursor and colour stay set for whatever is written next.
  console.GotoXY(1, 10);
  console.TextColor(host.colourWR);
}

}  // namespace hgears
